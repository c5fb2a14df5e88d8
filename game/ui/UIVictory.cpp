// The victory screen, its payouts and the multiplier gauge.
#include "game/ui/UIVictory.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/suspects/ScoreController.h"
#include "toolkit/monetisation/ABFeaturesController.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

// Runs the victory screen, from score display to payout and exit. Show resets the state, hides the
// continue controls and tries an interstitial; ShowContinuesButton then offers the controls and
// perhaps the multiplier gauge. UIGaugeMultiply sweeps a cursor and a multiplier,
// UIValueForGaugeMultiply turns that into an amount and reports a tap through OnStop, and
// UIVictory pays after a rewarded video. Two flags shared by all exits, canGetMoney and leaving_,
// limit each showing to one payout and one departure.
ENGINE_COMPONENT(UIGaugeMultiply);
ENGINE_COMPONENT(UIValueForGaugeMultiply);
ENGINE_COMPONENT(UIVictory);

using Nerak::Toolkit::ABTests::ABFeaturesController;

namespace {
// Game time as the fixed step sees it.
float GaugeNow(const engine::World& w) {
  const engine::Time& t = w.time();
  return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
}  // namespace

// ---------------------------------------------------------------- the cursor

void UIGaugeMultiply::Awake() {
  // Kept from before any sweep, so that Setup can always start from the same rotation.
  if (engine::GameObject* c = cursor.get()) resetRot = c->transform().localRotation();
}

// Without this, a gauge hidden while running would still count as started, and the next Setup
// would return early.
void UIGaugeMultiply::OnDisable() { Started = false; }

void UIGaugeMultiply::Setup() {
  if (Started) return;  // a running gauge is not restarted
  engine::GameObject* c = cursor.get();
  if (c) c->transform().SetLocalRotation(resetRot);
  Started = false;
  startTime = startTimeRotation = GaugeNow(*world());
  p1 = c ? c->transform().localPosition() : engine::Vector3(0.f);
  r1 = resetRot;
  P2 = p1 + moveDelta;
  // The rotation delta is multiplied on the right, so it turns about the cursor's own starting
  // axes.
  R2 = r1 * engine::Euler(rotationDelta);
}

void UIGaugeMultiply::FixedUpdate() {
  if (!Started) return;
  engine::GameObject* c = cursor.get();
  const float now = GaugeNow(*world());
  // A duration of zero or less turns this sweep off, which also avoids dividing by zero. PingPong
  // runs there and back: with moveDuration 2, elapsed times 1, 2 and 3 give phases 0.5, 1 and 0.5.
  if (moveDuration > 0.f) {
    const float phase = engine::PingPong(now - startTime, moveDuration) / moveDuration;
    if (c) c->transform().SetLocalPosition(engine::Lerp(p1, P2, engine::Clamp01(moveCurve.Evaluate(phase))));
    // The multiplier is read from its own curve at the same phase, not from the cursor's position,
    // so the two curves have to be tuned together to match the artwork.
    MultiplierValue = valueMultiplyWithTime.Evaluate(phase);
  }
  if (moveRotationDuration > 0.f) {
    const float phase = engine::PingPong(now - startTimeRotation, moveRotationDuration) / moveRotationDuration;
    if (c) c->transform().SetLocalRotation(engine::Nlerp(r1, R2, engine::Clamp01(moveCurve.Evaluate(phase))));
    MultiplierValue = valueMultiplyWithTime.Evaluate(phase);  // when both sweep, this one counts
  }
}

// ---------------------------------------------------------------- the offer around it

int64_t UIValueForGaugeMultiply::WholeMultiplier() const {
  const UIGaugeMultiply* g = gaugeMultiply.get();
  // The fraction is dropped, not rounded: 2.9 counts as 2. With no gauge the multiplier, and so
  // the amount, is 0.
  return g ? engine::TruncToLong(g->MultiplierValue) : 0;
}

void UIValueForGaugeMultiply::SetInteractable(bool on) {
  if (engine::Button* b = button.get()) b->SetInteractable(on);
}

// Prepares the offer but leaves the cursor still until StartGauge.
void UIValueForGaugeMultiply::Setup(int64_t value) {
  initialValue = value;
  if (UIGaugeMultiply* g = gaugeMultiply.get()) g->Setup();
  if (auto* m = multiplier.get()) m->SetTargetValue(WholeMultiplier());
  SetInteractable(true);
}

void UIValueForGaugeMultiply::StartGauge() {
  if (UIGaugeMultiply* g = gaugeMultiply.get()) g->Started = true;
  SetInteractable(true);
}

void UIValueForGaugeMultiply::ButtonTapped() {
  // Stopped before the wait and the video, so the amount paid later is the one on display at the
  // tap. The button goes off as well, so that a second tap cannot raise OnStop twice.
  if (UIGaugeMultiply* g = gaugeMultiply.get()) g->Started = false;  // the multiplier freezes
  SetInteractable(false);
  StartRoutine(DelayMultiplyCollectAndContinueABTest());
}

engine::Routine UIValueForGaugeMultiply::DelayMultiplyCollectAndContinueABTest() {
  // Unscaled time, so a slowed or paused game clock does not hold the screen up.
  co_await engine::WaitSecondsUnscaled{delayStayMultiply};
  OnStop.Invoke(this);
}

// With an initial value of 120 and a multiplier of 2.9 this gives 120 * 2 = 240. Update shows the
// same result that the payout uses.
int64_t UIValueForGaugeMultiply::GetCurrentValue() const { return initialValue * WholeMultiplier(); }

void UIValueForGaugeMultiply::Update() {
  if (auto* c = counter.get()) c->SetTargetValue(GetCurrentValue());
  if (auto* m = multiplier.get()) m->SetTargetValue(WholeMultiplier());
}

// ---------------------------------------------------------------- the screen

int32_t UIVictory::LevelScore() const {
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  ScoreController* scores = core ? core->scoreController.get() : nullptr;
  return scores ? static_cast<int32_t>(static_cast<uint32_t>(scores->Score)) : 0;  // its low 32 bits
}

void UIVictory::OnSetup() {
  engine::Ref<UIVictory> self(this);
  if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get())
    gauge->OnStop.AddListener([self](UIValueForGaugeMultiply* source) {
      if (self) self->MultiplyCurrencies(source);
    });
}

void UIVictory::Show() {
  UIMenu::Show();
  // Both flags are renewed for each victory, since the same screen object is shown again.
  canGetMoney = true;
  leaving_ = false;
  const int32_t score = LevelScore();
  if (auto* s = scoreCounter.get()) {
    // Starts at 0 and is then given the score as its target.
    s->Init(0);
    s->SetTargetValue(score);
  }
  if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get()) gauge->gameObject().SetActive(false);
  if (engine::GameObject* c = continueCoins.get()) c->SetActive(false);
  if (engine::GameObject* c = continueNoCoins.get()) c->SetActive(false);
  AppController* app = appController.get();
  // the level index has already moved on: it is the number, from 1, of the level just cleared
  if (auto* l = levelCounter.get(); l && app) l->Init(app->GetPlayerLevel());
  // the best score already counts this one, so a tie shows the badge too
  if (engine::GameObject* b = best.get(); b && app) b->SetActive(score >= app->GetBestScore());
  engine::Ref<UIVictory> self(this);
  auto done = [self] {
    if (self) self->ShowContinuesButton();
  };
  // The continue controls appear only through this callback, so without a bridge it has to be
  // called directly or the player would have no way on.
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance())
    bridge->ShowInterstitial(done);
  else
    done();
}

bool UIVictory::GaugeOffered() const {
  ABFeaturesController* features = ABFeaturesController::Instance();
  Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance();
  return features && features->IsFeatureActive("Ads_Rewarded", true) &&
         features->IsFeatureActive("Multiply_Currencies_Gauge_On_Victory", true) && bridge &&
         bridge->IsRewardedVideoAvailable();
}

void UIVictory::ShowContinuesButton() {
  const int32_t score = LevelScore();
  // nothing to multiply without coins at stake
  if (GaugeOffered() && score > 0)
    if (UIValueForGaugeMultiply* gauge = currencyMultiplierGaugeButton.get()) {
      gauge->gameObject().SetActive(true);
      // Setup has to come before StartGauge: the gauge records its start time and end points
      // there, and skips that when already started.
      gauge->Setup(score);
      gauge->StartGauge();
    }
  // A positive score shows the control with coins, a score of zero the one without.
  if (engine::GameObject* c = continueCoins.get()) c->SetActive(score > 0);
  if (engine::GameObject* c = continueNoCoins.get()) c->SetActive(score == 0);
}

void UIVictory::CollectAndContinue() {
  AppController* app = appController.get();
  if (canGetMoney) {
    // Cleared before paying, so neither a second tap nor a video reward can pay again; a repeated
    // call only goes on to leave.
    canGetMoney = false;
    if (CoreController* core = app ? app->coreGame.get() : nullptr) core->WinCurrencies();
  }
  LeaveAfterPause();
}

void UIVictory::LeaveAfterPause() {
  if (leaving_) return;
  // Shared with Continue, so whichever exit comes first wins and Quit is not run a second time.
  leaving_ = true;
  StartRoutine(DelayQuit(collectDuration));
}

// Leaves at once and pays nothing, unlike CollectAndContinue.
void UIVictory::Continue() {
  if (leaving_) return;
  leaving_ = true;
  Quit();
}

void UIVictory::MultiplyCurrencies(UIValueForGaugeMultiply* source) {
  Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance();
  if (!bridge) return;
  // The callback can come long after this call, so it holds references to the screen and the gauge
  // and checks both before use.
  engine::Ref<UIVictory> self(this);
  engine::Ref<UIValueForGaugeMultiply> gauge(source);
  bridge->ShowRewardedVideo(
      [self, gauge](bool seen) {
        UIVictory* v = self.get();
        if (!seen || !v) return;  // the gauge stays frozen and the screen stays
        if (v->canGetMoney && gauge) {
          // The multiplied amount replaces the normal payout: 120 at a multiplier of 3 pays 360,
          // and CollectAndContinue then finds the flag cleared. The casts keep the low 32 bits of
          // the amount.
          v->canGetMoney = false;
          AppController* app = v->appController.get();
          if (CoreController* core = app ? app->coreGame.get() : nullptr)
            core->WinCurrenciesRaw(static_cast<int32_t>(static_cast<uint64_t>(gauge->GetCurrentValue())));
        }
        // Reached after any watched video, even when the coins had already been paid.
        v->LeaveAfterPause();
      },
      "multiply");
}

void UIVictory::Quit() {
  if (AppController* app = appController.get()) app->Quit();
  Hide();
}

engine::Routine UIVictory::DelayQuit(float delay) {
  // Also in unscaled time, so the exit comes even if game time stands still.
  co_await engine::WaitSecondsUnscaled{delay};
  Quit();
}
