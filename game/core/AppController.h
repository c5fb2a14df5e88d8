// Ties the core game to the player's saved progress and to the screens: warms up the saved level,
// advances it on each victory, keeps the best score, credits won coins, and offers the reset and
// debug operations of the debug panel. Every change is saved before its event is raised.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

class CoreController;
class SavedDataController;
class MetaDef;
namespace engine {
class Transform;
}

class AppController : public engine::Component {
 public:
  engine::Ref<CoreController> coreGame;
  engine::Ref<SavedDataController> savedDataController;
  std::shared_ptr<const MetaDef> metaDef;  // held, not read
  engine::Event<> onGameExited;
  engine::Event<> onCurrenciesChanged;
  engine::Event<> onLevelChanged;
  engine::Event<> onLevelCleared;
  engine::Event<> onBestScoreChanged;
  bool needRestart = false;
  engine::Event<> onCohortChanged;  // may also carry authored listeners

  // Abandons the current game and warms up the saved level (the application stays open).
  void Quit();
  void Go();
  void Restart();
  int64_t GetPlayerLevel();
  // The number a player reads for the level `ahead` after the saved one, counting from 1; a save at
  // the 64-bit limit shows the limit rather than wrapping to a negative number.
  int64_t GetShownLevel(int64_t ahead = 0);
  int64_t GetBestScore();
  int64_t GetCurrencies();
  void WinCurrencies(int32_t count);
  void RegisterBestScore();
  void ResetData();
  void SetPlayerCohort(std::string cohort);
  void DebugNextLevel();
  void DebugRich();
  void DebugPoor();

  void Awake() override;
  void Start() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("coreGame", coreGame);
    v("savedDataController", savedDataController);
    v("metaDef", metaDef);
    v("needRestart", needRestart);
    v("onCohortChanged", onCohortChanged);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Quit", &AppController::Quit);
    c("Go", &AppController::Go);
    c("Restart", &AppController::Restart);
    c("ResetData", &AppController::ResetData);
    c("SetPlayerCohort", &AppController::SetPlayerCohort);
    c("DebugNextLevel", &AppController::DebugNextLevel);
    c("DebugRich", &AppController::DebugRich);
    c("DebugPoor", &AppController::DebugPoor);
  }

 private:
  void OnGameStarted();
  void OnGameEnded();
  void OnGameOver();
  void OnWinCurrency(int32_t count, engine::Transform* from);
  void Save();
};
