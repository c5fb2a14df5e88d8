// Runs one game from warm-up to victory or game over: the state machine of the six game states,
// the level's seeded generator, the sections and path, the player, the suspects, the hint
// progression and the level's currencies. Everything built for a level lives under dynamicCont.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreCurrenciesController.h"
#include "game/core/GameStateType.h"
#include "game/suspects/CharacterDescription.h"

namespace engine {
class Transform;
}
class CamController;
class ScoreController;
class SketchScene;
class Section;
class Player;
class GoodPickup;
class BadPickup;
class IInputsListener;

class CoreController : public CoreBehaviour {
 public:
  using Definition = CharacterDescription::Definition;
  using DefinitionPtr = std::shared_ptr<Definition>;

  // Result of comparing the culprit with a candidate innocent.
  enum class CompareDef : int32_t {
    NotSameTemplate = 0,
    FirstLessDescriptions = 1,
    FirstMoreDescriptions = 2,
    AtLeastOneDifferentDescription = 3,
    Same = 4,
  };

  CoreController();

  // ---- authored ----
  std::shared_ptr<const ::CoreDef> def;
  engine::Ref<CamController> cam;
  engine::Ref<ScoreController> scoreController;
  engine::Ref<engine::Transform> dynamicCont;
  engine::Ref<engine::Transform> toRemove;
  engine::Ref<SketchScene> sketchScene;

  // ---- events ----
  engine::Event<> onWarmup;
  engine::Event<> onGameStarted;
  engine::Event<> onGameWon;
  engine::Event<> onGameOver;
  engine::Event<> onRevive;
  engine::Event<> onDidUpgradeHint;
  engine::Event<GoodPickup*, bool> onDidGetClue;
  engine::Event<BadPickup*> onDidGetBad;
  engine::Event<> onSectionCompleted;
  engine::Event<> onReachEndZone;
  engine::Event<> onSectionChanged;

  // ---- run time ----
  std::vector<engine::Ref<Section>> CurrentSections;
  int32_t CurrentSectionIndex = 0;
  int64_t CurrentLevelIdx = 0;
  engine::Ref<Player> CurrentPlayer;
  // Section templates live as long as the world's template library, so plain pointers hold them.
  // Forces the next level generation only (debug tools).
  std::optional<std::vector<Section*>> debugForcedLevel;
  std::vector<Section*> currentLevelTemplates;
  std::optional<std::vector<Section*>> previousSectionsToRemove;
  CoreCurrenciesController currenciesController;
  engine::Random random;
  int32_t currentSeed = 0;
  Nerak::Toolkit::FSM::FiniteStateMachine<GameStateType> GameStateMachine;
  GameStateType GS_WARMUP, GS_STARTED, GS_SECTION_ENDING, GS_SECTION_TRANSTION, GS_WON, GS_GAME_OVER;
  std::vector<engine::Vector3> path;
  std::vector<DefinitionPtr> innocentDefinitions;
  DefinitionPtr guiltyDefinition;
  int32_t hintCount = 0;
  float scoreNextHint = 0.f;
  float maxScorePerfect = 0.f;
  float ratioPerfectScore = 0.f;
  bool ReviveDone = false;

  const std::vector<Section*>& CurrentLevelTemplates() const { return currentLevelTemplates; }
  // The section at CurrentSectionIndex; an index outside the placed sections is an error.
  Section* CurrentSection() const;

  // ---- game flow ----
  void Warmup(int64_t levelIdx);
  void Go();
  void EndSection();
  void DidReachEndZone();
  void ReachEnd();
  void Arrest(const DefinitionPtr& d);
  void Release(const DefinitionPtr& d);
  void Win();
  void GameOver();
  bool CanRevive() const { return !ReviveDone; }
  void Revive();
  void WinCurrencies();
  void WinCurrenciesRaw(int32_t rawValue);
  IInputsListener* GetCurrentInputsListener() const;

  // ---- hint progression ----
  void DidGetClue(GoodPickup* pickup);
  void DidGetBadPickup(BadPickup* bad);
  // Clue pickups gathered towards the next hint, over the pickups needed per hint.
  float nextHintRatio() const;
  bool isMaxHint() const;
  // Number of the culprit's clues (0 before the first warm-up).
  int32_t GuiltyClueCount() const;

  // ---- suspect generation ----
  DefinitionPtr GetRandomSuspectDescription(int32_t cluesCount, const std::vector<std::string>* forbiddenDescriptions);
  void ClearIncompatibles(std::vector<std::string>& descriptionsPool, const std::string& newDescription) const;
  CompareDef CompareDescriptions(const Definition& guiltyDef, const Definition& newSuspect) const;
  void GenerateSuspects();

  // ---- level building ----
  void Cleanup();
  void GenerateLevel();
  void CreateCurrentSection();
  Section* CreateSection(Section* sectionTemplate, engine::Transform* pos);
  void CreatePlayer();

  void Awake() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("def", def);
    v("cam", cam);
    v("scoreController", scoreController);
    v("dynamicCont", dynamicCont);
    v("toRemove", toRemove);
    v("sketchScene", sketchScene);
    // authored listeners are how content reacts to the game (the score rises through them)
    v("onWarmup", onWarmup);
    v("onGameStarted", onGameStarted);
    v("onGameWon", onGameWon);
    v("onGameOver", onGameOver);
    v("onRevive", onRevive);
    v("onDidUpgradeHint", onDidUpgradeHint);
    v("onDidGetClue", onDidGetClue);
    v("onDidGetBad", onDidGetBad);
    v("onSectionCompleted", onSectionCompleted);
    v("onReachEndZone", onReachEndZone);
    v("onSectionChanged", onSectionChanged);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Go", &CoreController::Go);
    c("EndSection", &CoreController::EndSection);
    c("ReachEnd", &CoreController::ReachEnd);
    c("Win", &CoreController::Win);
    c("GameOver", &CoreController::GameOver);
    c("Revive", &CoreController::Revive);
    c("WinCurrencies", &CoreController::WinCurrencies);
    c("WinCurrenciesRaw", &CoreController::WinCurrenciesRaw);
  }

 private:
  void EnterWarmup();
  void EnterGame();
  void UpdateSectionEnding();
  void NextSection();
  void EnterSectionTransition();
  void UpdateSectionTransition();
  void EnterWon();
  void EnterGameOver();
  // The authored def, or the provider's when it is not set (both are meant to be the same asset).
  const ::CoreDef& Def() const;
  const ClueDef& Clues() const;
};
