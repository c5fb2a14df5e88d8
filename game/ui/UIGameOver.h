// The game-over screen: after an interstitial, the retry and leave controls, or the revive offer
// with its countdown draining over the game definition's revive time when a revive can be
// offered (the core game can revive and a rewarded video is available). Beside it, the title that
// says how the level was lost.
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "game/ui/UIMenu.h"

namespace engine {
class GameObject;
}
namespace Nerak::Toolkit::UI {
class UIIncrementableGauge;
}
class CoreController;

class UIGameOver : public UIMenu {
 public:
  engine::Ref<engine::GameObject> retryCont;
  engine::Ref<engine::GameObject> respawnCont;
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableGauge> respawnGauge;
  float showTime = 0.f;  // unscaled seconds, when the countdown started
  float duration = 0.f;  // seconds, from the game definition

  void Show() override;
  // The interstitial's completion: the controls appear and the countdown starts.
  void ShowRespawn();
  void Revive();
  void NoThanks();
  void Quit();

  void Update() override;

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("retryCont", retryCont);
    v("respawnCont", respawnCont);
    v("respawnGauge", respawnGauge);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("Revive", &UIGameOver::Revive);
    c("NoThanks", &UIGameOver::NoThanks);
    c("Quit", &UIGameOver::Quit);
  }

 private:
  CoreController* Core() const;
  void ShowRetry();
};

// Shows one of two titles when it is shown: wrongSuspect when an innocent was arrested, escaped
// when the culprit was let go or everyone was run past.
class UIGameOverTitle : public engine::Component {
 public:
  engine::Ref<AppController> appController;
  engine::Ref<engine::GameObject> wrongSuspect;
  engine::Ref<engine::GameObject> escaped;

  void OnEnable() override;

  template <class V> void VisitFields(V& v) {
    v("appController", appController);
    v("wrongSuspect", wrongSuspect);
    v("escaped", escaped);
  }
};
