// The screen flow.
#include "game/ui/UIRootController.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIVictory.h"
#include "toolkit/ui/UIMenusController.h"

// Switches full screens in answer to game events. Awake gives each menu below this object its
// controller and set-up, then subscribes; Start opens the main menu. Each event handler passes its
// screen to ShowOnly, which shows it and hides the rest.
ENGINE_COMPONENT(UIRootController);

void UIRootController::Awake() {
  AppController* app = appController.get();
  // The true includes inactive objects, so screens that start hidden are set up too. This runs
  // before the check for a missing controller, so OnSetup must cope with a null one.
  for (UIMenu* menu : gameObject().GetComponentsInChildren<UIMenu>(true)) {
    menu->appController = app;
    menu->OnSetup();
  }
  if (UIHud* h = hud.get()) h->Setup(app);
  if (!app) {
    engine::log::ErrorWith(&gameObject(), "UIRootController has no appController: set it to the scene's AppController");
    return;
  }
  engine::Ref<UIRootController> self(this);
  app->onGameExited.AddListener([self] {
    if (self) self->OnGameExited();
  });
  if (CoreController* core = app->coreGame.get()) {
    core->onGameStarted.AddListener([self] {
      if (self) self->OnCoreGameStarted();
    });
    core->onGameOver.AddListener([self] {
      if (self) self->OnGameOver();
    });
  }
  app->onLevelCleared.AddListener([self] {
    if (self) self->OnGameWon();
  });
  if (CoreController* core = app->coreGame.get())
    core->onRevive.AddListener([self] {
      if (self) self->OnRevive();
    });
}

void UIRootController::Start() {
  if (UIMainMenu* m = mainMenu.get()) m->Show();
}

// The new screen is shown before the others are hidden. With no screen set, the hiding still takes
// place.
void UIRootController::ShowOnly(Nerak::Toolkit::UI::UIMenuBase* screen) {
  if (screen) screen->Show();
  if (auto* menus = GetComponent<Nerak::Toolkit::UI::UIMenusController>()) menus->HideAllExcept(screen);
}

void UIRootController::OnGameExited() { ShowOnly(mainMenu.get()); }
void UIRootController::OnCoreGameStarted() { ShowOnly(coreGame.get()); }
void UIRootController::OnGameOver() { ShowOnly(gameOver.get()); }
void UIRootController::OnGameWon() { ShowOnly(victory.get()); }
// A revive returns to the same in-game screen as a fresh start.
void UIRootController::OnRevive() { ShowOnly(coreGame.get()); }
