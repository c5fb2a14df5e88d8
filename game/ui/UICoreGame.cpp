// The in-game screen.
#include "game/ui/UICoreGame.h"

#include "engine/Animator.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UIHints.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

// Feeds the in-game screen from the core game and handles leaving it. OnSetup wires the score
// listener, the bar and the hints, Show resets the displays, and score events then move the
// counter. TryQuit stops time through timeScale, so both answers of the popup have to set it back
// to 1: confirming does so before leaving, cancelling does so through resumeGame_, which OnSetup
// must have filled first.
ENGINE_COMPONENT(UICoreGame);

// Null when any link from the app to the score controller is absent; both callers test for it.
ScoreController* UICoreGame::Scores() const {
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  return core ? core->scoreController.get() : nullptr;
}

void UICoreGame::OnSetup() {
  resumeGame_ = [] { engine::CurrentWorld().time().timeScale = 1.f; };
  engine::Ref<UICoreGame> self(this);
  if (ScoreController* scores = Scores())
    scores->onScore.AddListener([self](int32_t s, engine::Transform* obj, ScoreController::ScoreType type) {
      if (self) self->OnScore(s, obj, type);
    });
  AppController* app = appController.get();
  if (UILevelSectionsProgression* bar = sectionsProgression.get()) bar->Setup(app);
  if (UIHints* h = hints.get(); h && app) h->Setup(app->coreGame.get());
}

void UICoreGame::Show() {
  UIMenu::Show();
  AppController* app = appController.get();
  if (auto* l = level.get(); l && app) l->SetTargetValue(app->GetShownLevel());
  // After a revive the counter restarts here, and the next score event sends it to the full Score,
  // not just to the points won since.
  if (auto* s = score.get()) s->Init(0);
  if (UILevelSectionsProgression* bar = sectionsProgression.get()) bar->InitSections();
}

void UICoreGame::OnScore(int32_t, engine::Transform*, ScoreController::ScoreType) {
  ScoreController* scores = Scores();
  // The event's own amount is ignored; reading the controller's total keeps the display from
  // drifting away from it.
  if (auto* s = score.get(); s && scores) s->SetTargetValue(scores->Score);
}

void UICoreGame::TryQuit() {
  UIConfirmPopup* popup = quitConfirmPopup.get();
  if (!popup) return;  // nothing could ever unfreeze the game
  world()->time().timeScale = 0.f;  // the game freezes while the player is asked
  engine::Ref<AppController> app(appController.get());
  popup->Show(
      [app] {
        engine::CurrentWorld().time().timeScale = 1.f;
        auto leave = [app] {
          if (app) app->Quit();
        };
        // Without a bridge there is no interstitial to wait for, so leaving happens at once.
        if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance())
          bridge->ShowInterstitial(leave);
        else
          leave();
      },
      resumeGame_);
}
