// The victory screen and its reward: the score counting up, the level just cleared, the "best"
// badge, then (after an interstitial) the collect-and-continue control, or the plain continue
// when there is nothing to collect. When the multiplier can be offered, a gauge beside the
// collect control: a cursor sweeps over a scale, a tap freezes the multiplier under it, and after
// a rewarded video the coins at stake times the frozen multiplier are paid instead. A victory
// pays once.
#pragma once
#include <cstdint>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "game/ui/UIMenu.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine
namespace Nerak::Toolkit::UI {
class UIIncrementableCounter;
}

// The moving cursor that produces the multiplier (in the fixed step, on game time).
class UIGaugeMultiply : public engine::Component {
 public:
  engine::Ref<engine::GameObject> cursor;
  engine::AnimationCurve valueMultiplyWithTime;  // multiplier over the sweep phase 0-1
  engine::Vector3 moveDelta{0.f};      // start position to the far end of the position sweep
  engine::AnimationCurve moveCurve;    // easing of both sweeps
  float moveDuration = 0.f;            // one way, seconds; 0 or less: no position sweep
  float moveRotationDuration = 0.f;    // one way, seconds; 0 or less: no rotation sweep
  engine::Vector3 rotationDelta{0.f};  // Euler degrees from the rest pose to the far end
  bool Started = false;
  float MultiplierValue = 0.f;
  engine::Vector3 p1{0.f}, P2{0.f};
  engine::Quaternion r1{1.f, 0.f, 0.f, 0.f}, R2{1.f, 0.f, 0.f, 0.f};
  float startTime = 0.f, startTimeRotation = 0.f;
  engine::Quaternion resetRot{1.f, 0.f, 0.f, 0.f};

  void StartGauge() { Started = true; }
  void StopGauge() { Started = false; }
  // Places the sweep ends and the phase origin; a running gauge is left as it is.
  void Setup();

  void Awake() override;
  void OnDisable() override;
  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) {
    v("cursor", cursor);
    v("valueMultiplyWithTime", valueMultiplyWithTime);
    v("moveDelta", moveDelta);
    v("moveCurve", moveCurve);
    v("moveDuration", moveDuration);
    v("moveRotationDuration", moveRotationDuration);
    v("rotationDelta", rotationDelta);
  }
  template <class C> static void VisitCalls(C& c) {
    c("StartGauge", &UIGaugeMultiply::StartGauge);
    c("StopGauge", &UIGaugeMultiply::StopGauge);
  }
};

class UIValueForGaugeMultiply;
using UIValueForGaugeMultiplyEvent = engine::Event<UIValueForGaugeMultiply*>;

// The button and read-outs around the gauge.
class UIValueForGaugeMultiply : public engine::Component {
 public:
  UIValueForGaugeMultiplyEvent OnStop;
  float delayStayMultiply = 0.4f;  // unscaled seconds the frozen multiplier stays before OnStop
  engine::Ref<UIGaugeMultiply> gaugeMultiply;
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> multiplier;
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> counter;
  engine::Ref<engine::Button> button;  // optional
  int64_t initialValue = 0;            // coins at stake

  void Setup(int64_t value);
  void StartGauge();
  void ButtonTapped();
  // The coins at stake times the whole part of the multiplier.
  int64_t GetCurrentValue() const;
  engine::Routine DelayMultiplyCollectAndContinueABTest();

  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("delayStayMultiply", delayStayMultiply);
    v("gaugeMultiply", gaugeMultiply);
    v("multiplier", multiplier);
    v("counter", counter);
    v("button", button);
  }
  template <class C> static void VisitCalls(C& c) {
    c("StartGauge", &UIValueForGaugeMultiply::StartGauge);
    c("ButtonTapped", &UIValueForGaugeMultiply::ButtonTapped);
  }

 private:
  int64_t WholeMultiplier() const;
  void SetInteractable(bool on);
};

class UIVictory : public UIMenu {
 public:
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> scoreCounter;  // optional
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> levelCounter;  // optional
  engine::Ref<engine::GameObject> best;                                  // optional
  engine::Ref<engine::GameObject> continueCoins;
  engine::Ref<engine::GameObject> continueNoCoins;
  engine::Ref<UIValueForGaugeMultiply> currencyMultiplierGaugeButton;
  float collectDuration = 0.4f;  // unscaled seconds between a payout and leaving
  bool canGetMoney = false;

  void OnSetup() override;
  void Show() override;
  // The interstitial's completion: the continue controls, and the gauge when it can be offered.
  void ShowContinuesButton();
  void CollectAndContinue();
  void Continue();
  void MultiplyCurrencies(UIValueForGaugeMultiply* source);
  void Quit();
  engine::Routine DelayQuit(float delay);

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("scoreCounter", scoreCounter);
    v("levelCounter", levelCounter);
    v("best", best);
    v("continueCoins", continueCoins);
    v("continueNoCoins", continueNoCoins);
    v("currencyMultiplierGaugeButton", currencyMultiplierGaugeButton);
    v("collectDuration", collectDuration);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("CollectAndContinue", &UIVictory::CollectAndContinue);
    c("Continue", &UIVictory::Continue);
    c("Quit", &UIVictory::Quit);
  }

 private:
  int32_t LevelScore() const;
  bool GaugeOffered() const;
  // Starts the pause before leaving, once per victory: a second tap during it must not leave
  // (and warm a level up) twice.
  void LeaveAfterPause();
  bool leaving_ = false;
};
