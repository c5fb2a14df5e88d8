// Pauses a running game when the application goes to the background and resumes it, optionally
// after a countdown of unscaled time. It only announces; listeners decide what pausing means.
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Nerak::Toolkit {

class PauseController : public engine::Component {
 public:
  // React to application pauses also on a desktop or headless host (where the studio develops).
  bool pauseInEditor = false;
  int32_t resumingCountdown = 0;  // seconds; below 1: resume at once
  bool autoResume = false;

  engine::Event<> onGamePaused;
  engine::Event<> onGameResuming;
  engine::Event<> onGameResumed;

  bool Started() const { return started_; }
  bool Paused() const { return paused_; }
  bool Resuming() const { return resuming_; }
  float ResumingRemainingTime() const;

  void StartGame();
  void StopGame();
  void Pause();
  void Resume();
  void Resumed();

  void OnApplicationPause(bool paused) override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("pauseInEditor", pauseInEditor);
    v("resumingCountdown", resumingCountdown);
    v("autoResume", autoResume);
    v("onGamePaused", onGamePaused);
    v("onGameResuming", onGameResuming);
    v("onGameResumed", onGameResumed);
  }
  template <class C> static void VisitCalls(C& c) {
    c("StartGame", &PauseController::StartGame);
    c("StopGame", &PauseController::StopGame);
    c("Pause", &PauseController::Pause);
    c("Resume", &PauseController::Resume);
  }

 private:
  double Elapsed() const;
  bool started_ = false;
  bool paused_ = false;
  bool resuming_ = false;
  double resumingTime = 0;  // unscaled time at which the countdown started
};

}  // namespace Nerak::Toolkit
