// Pause and countdown resume.
#include "toolkit/services/PauseController.h"

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Tracks whether a game is started, paused or counting down to its resumption, and announces the
// changes through events. Pausing needs a started game. Resume either finishes at once or records
// the unscaled time, and Update then calls Resumed once the countdown has passed; paused_ stays
// set until then.
void PauseController::StartGame() {
  started_ = true;
  paused_ = false;
  resuming_ = false;
}

void PauseController::StopGame() {
  started_ = false;
  paused_ = false;
  resuming_ = false;
}

void PauseController::OnApplicationPause(bool paused) {
  // a desktop or headless host stands for the studio's editor
  if (!world()->platform().isMobile() && !pauseInEditor) return;
  if (paused) {
    if (paused_) return;
    if (started_) Pause();
  } else if (paused_ && started_ && autoResume) {
    Resume();
  }
}

void PauseController::Pause() {
  if (!enabled() || !started_) return;
  resuming_ = false;
  // Listeners run before the flag is set, so Paused() does not yet reflect this pause inside them.
  onGamePaused.Invoke();
  paused_ = true;
}

void PauseController::Resume() {
  if (resumingCountdown >= 1) {
    resuming_ = true;
    onGameResuming.Invoke();
    resumingTime = world()->time().unscaledTime;
  } else {
    Resumed();
  }
}

void PauseController::Resumed() {
  resuming_ = false;
  onGameResumed.Invoke();
  paused_ = false;
}

double PauseController::Elapsed() const { return world()->time().unscaledTime - resumingTime; }

void PauseController::Update() {
  // With a countdown of 3 begun at 10.0, the first update past 13.0 resumes.
  if (resuming_ && Elapsed() > resumingCountdown) Resumed();
}

float PauseController::ResumingRemainingTime() const {
  double e = Elapsed();
  return e <= resumingCountdown ? static_cast<float>(resumingCountdown - e) : 0.f;
}

ENGINE_COMPONENT(PauseController);

}  // namespace Nerak::Toolkit
