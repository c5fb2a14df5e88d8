// The screen root: shows exactly one full screen for each phase of play (the main menu between
// games, the in-game screen while playing, the game-over screen after a loss, the victory screen
// after a win) and hides every other menu, popups included. Its object also carries the menu
// stack (UIMenusController) that the screens sit on.
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

class AppController;
class UIMainMenu;
class UICoreGame;
class UIGameOver;
class UIVictory;
class UIHud;
namespace Nerak::Toolkit::UI {
class UIMenuBase;
}

class UIRootController : public engine::Component {
 public:
  engine::Ref<AppController> appController;
  engine::Ref<UIMainMenu> mainMenu;
  engine::Ref<UICoreGame> coreGame;
  engine::Ref<UIGameOver> gameOver;
  engine::Ref<UIVictory> victory;
  engine::Ref<UIHud> hud;

  void OnGameExited();
  void OnCoreGameStarted();
  void OnGameOver();
  void OnGameWon();
  void OnRevive();

  void Awake() override;
  void Start() override;

  template <class V> void VisitFields(V& v) {
    v("appController", appController);
    v("mainMenu", mainMenu);
    v("coreGame", coreGame);
    v("gameOver", gameOver);
    v("victory", victory);
    v("hud", hud);
  }

 private:
  // Shows `screen` when it is set, then hides every other menu below the controller.
  void ShowOnly(Nerak::Toolkit::UI::UIMenuBase* screen);
};
