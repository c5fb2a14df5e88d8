// The game-over screen, its revive offer and countdown, and its title.
#include "game/ui/UIGameOver.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/suspects/EndGame.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMenusController.h"

// Runs the game-over screen as a sequence: Show hides both containers and waits for the
// interstitial, ShowRespawn then picks one of them, and Update drains the gauge while the offer is
// up. Expiry and NoThanks both end in ShowRetry. The offer container's active state doubles as the
// record that a countdown is running, so hiding it stops the work in Update. The title component
// works apart from this, reading the suspects' checks when it is enabled.
ENGINE_COMPONENT(UIGameOver);
ENGINE_COMPONENT(UIGameOverTitle);

CoreController* UIGameOver::Core() const {
  AppController* app = appController.get();
  return app ? app->coreGame.get() : nullptr;
}

void UIGameOver::Show() {
  UIMenu::Show();
  CoreController* core = Core();
  // Falls back to 5 seconds when there is no core game or definition.
  duration = core && core->def ? core->def->maxReviveDuration : 5.f;
  // Both go dark first, so controls left from an earlier loss do not show before the interstitial
  // completes.
  if (engine::GameObject* c = retryCont.get()) c->SetActive(false);
  if (engine::GameObject* c = respawnCont.get()) c->SetActive(false);
  engine::Ref<UIGameOver> self(this);
  auto done = [self] {
    if (self) self->ShowRespawn();
  };
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance())
    bridge->ShowInterstitial(done);
  else
    done();
}

void UIGameOver::ShowRespawn() {
  // The clock starts here and not in Show, so time spent on the interstitial is not taken from the
  // offer. Unscaled time keeps the countdown moving even at a timeScale of 0.
  showTime = static_cast<float>(world()->time().unscaledTime);
  CoreController* core = Core();
  Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance();
  // the bridge is asked only when the core game can revive at all
  const bool offer = core && core->CanRevive() && bridge && bridge->IsRewardedVideoAvailable();
  if (engine::GameObject* c = retryCont.get()) c->SetActive(!offer);
  if (engine::GameObject* c = respawnCont.get()) c->SetActive(offer);
  if (auto* gauge = respawnGauge.get()) gauge->QuickResetToLevel(0, 1.f);
}

void UIGameOver::ShowRetry() {
  if (engine::GameObject* c = respawnCont.get()) c->SetActive(false);
  if (engine::GameObject* c = retryCont.get()) c->SetActive(true);
}

void UIGameOver::Update() {
  engine::GameObject* offer = respawnCont.get();
  // Until ShowRespawn has run, showTime is 0 or left from an earlier loss; the container hidden by
  // Show keeps it from being used.
  if (!offer || !offer->activeSelf()) return;
  const float elapsed = static_cast<float>(world()->time().unscaledTime) - showTime;
  // a countdown of no length has run out at once
  const float remaining = duration > 0.f ? 1.f - elapsed / duration : 0.f;
  // With a duration of 5 and 2 seconds elapsed, remaining is 1 - 0.4 = 0.6; at 5 seconds it
  // reaches 0 and the offer goes.
  if (remaining <= 0.f) {
    ShowRetry();  // the offer has expired
    return;
  }
  if (auto* gauge = respawnGauge.get()) gauge->SetTargetValue(remaining, 0);
}

void UIGameOver::Revive() {
  Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance();
  if (!bridge) return;
  // The callback captures the app and not this screen, so it does not depend on the screen still
  // existing when the video ends.
  engine::Ref<AppController> app(appController.get());
  bridge->ShowRewardedVideo(
      [app](bool seen) {
        if (!seen || !app) return;  // the offer stays
        if (CoreController* core = app->coreGame.get()) core->Revive();
      },
      "revive");
}

void UIGameOver::NoThanks() { ShowRetry(); }

void UIGameOver::Quit() {
  if (AppController* app = appController.get()) app->Quit();
}

// ---------------------------------------------------------------- title

void UIGameOverTitle::OnEnable() {
  // A single chosen suspect is enough to make this true. With no core game or no level container
  // it stays false, which selects the escaped title.
  bool arrested = false;
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (engine::Transform* level = core ? core->dynamicCont.get() : nullptr)
    for (SuspectCheck* place : level->gameObject().GetComponentsInChildren<SuspectCheck>())
      arrested = arrested || place->wasChosen;
  if (engine::GameObject* t = wrongSuspect.get()) t->SetActive(arrested);
  if (engine::GameObject* t = escaped.get()) t->SetActive(!arrested);
}
