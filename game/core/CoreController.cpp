/*
 * Runs a game from warm-up to victory or game over as a state machine, and builds the level and
 * suspects it is played with. Warmup seeds the generator and enters the warm-up state, which
 * clears the last game, places the sections, draws the suspects and creates the player; Go then
 * starts play. Pickups feed the hint gauge, while Arrest, Release and ReachEnd settle the outcome.
 * Level and suspects share one generator, so adding, removing or moving a draw changes what a seed
 * yields. Awake has to run before Warmup, since it installs the state actions.
 */
#include "game/core/CoreController.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/player/CamController.h"
#include "game/player/Player.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/EndGame.h"
#include "game/suspects/Pickups.h"
#include "game/suspects/ScoreController.h"
#include "game/suspects/SketchScene.h"
#include "game/track/LevelGenerator.h"
#include "game/track/RandomExtensions.h"
#include "game/track/Section.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/services/TemplateSpawner.h"
#include "toolkit/services/VibrationManager.h"

ENGINE_COMPONENT(CoreController);

using Nerak::Toolkit::RandomExtensions;
using Nerak::Toolkit::VibrationManager;
using Nerak::Toolkit::Pooling::PoolsManager;

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

// The clock makes runs differ. Warmup later replaces this generator with one built from
// currentSeed, and further seeds are drawn from wherever that one has got to.
CoreController::CoreController() : random(engine::Random::FromClock()) {}

void CoreController::Awake() {
  GS_WARMUP.startAction = [this] { EnterWarmup(); };
  GS_STARTED.startAction = [this] { EnterGame(); };
  GS_STARTED.updateAction = [] {};
  // Play is the one state given an input listener here. The player is looked up at each request,
  // so input follows the new player that each warm-up creates.
  GS_STARTED.getInputsListenerFunc = [this]() -> IInputsListener* { return CurrentPlayer.get(); };
  GS_SECTION_ENDING.updateAction = [this] { UpdateSectionEnding(); };
  GS_SECTION_TRANSTION.startAction = [this] { EnterSectionTransition(); };
  GS_SECTION_TRANSTION.updateAction = [this] { UpdateSectionTransition(); };
  GS_WON.startAction = [this] { EnterWon(); };
  GS_GAME_OVER.startAction = [this] { EnterGameOver(); };

  if (def) currenciesController.Def = def->currencies;
  // Gives the first Warmup a seed even when it asks for the level index already set and replays
  // keep their seed.
  currentSeed = random.Next();
  if (sketchScene) sketchScene->Setup(this);
}

void CoreController::Update() { GameStateMachine.Update(); }

// The definitions set on this component win; otherwise they are looked up in the hierarchy, which
// throws when no provider is found.
const ::CoreDef& CoreController::Def() const { return def ? *def : CoreDef(); }

const ClueDef& CoreController::Clues() const {
  const ::CoreDef& d = Def();
  if (!d.clueDef)
    throw engine::AuthoringError("CoreDef " + d.assetPath + " has no clueDef; set the trait catalogue of the game");
  return *d.clueDef;
}

// The index is tested for a negative value before the cast, which would turn -1 into a huge
// number. The result can still be null, as the list holds handles to sections that may have been
// destroyed.
Section* CoreController::CurrentSection() const {
  if (CurrentSectionIndex < 0 || static_cast<size_t>(CurrentSectionIndex) >= CurrentSections.size())
    throw std::out_of_range("CurrentSectionIndex " + std::to_string(CurrentSectionIndex) + " is outside the " +
                            std::to_string(CurrentSections.size()) + " placed sections");
  return CurrentSections[static_cast<size_t>(CurrentSectionIndex)].get();
}

// ---------------------------------------------------------------- game flow

void CoreController::Warmup(int64_t levelIdx) {
  const ProgressionDef& progression = Def().GetProgression();
  // Compared before CurrentLevelIdx is updated below. A new level gets a new seed and may bar the
  // sections of the one before it. A replay leaves previousSectionsToRemove as it was, because the
  // same seed with another exclusion list could build another level.
  if (levelIdx != CurrentLevelIdx) {
    if (progression.removePreviousSectionsForNextGame && !currentLevelTemplates.empty())
      previousSectionsToRemove = currentLevelTemplates;
    else
      previousSectionsToRemove.reset();
    currentSeed = random.Next();
  } else if (!progression.replaySameLevelsAfterGameOver) {
    currentSeed = random.Next();
  }
  // Every draw that shapes the level comes from this generator in a fixed order, so the same
  // seed rebuilds the same level.
  random = engine::Random(currentSeed);
  // Set before the state change, since EnterWarmup reads it to generate the level and its
  // suspects.
  CurrentLevelIdx = levelIdx;
  GameStateMachine.SetState(&GS_WARMUP);
}

// The order matters: Cleanup empties the container that the new objects go into, the sections must
// stand before their routes are joined, and the player needs the joined path. Level draws come
// before suspect draws, which keeps a seed repeatable.
void CoreController::EnterWarmup() {
  ReviveDone = false;
  Cleanup();
  GenerateLevel();
  CreateCurrentSection();
  GenerateSuspects();

  path.clear();
  for (auto& s : CurrentSections)
    if (s) path.insert(path.end(), s->pathToEnd.begin(), s->pathToEnd.end());

  CreatePlayer();

  if (dynamicCont) {
    engine::GameObject& cont = dynamicCont->gameObject();
    for (EndGame* endGame : cont.GetComponentsInChildren<EndGame>()) endGame->Setup(this);
    for (auto* spawner : cont.GetComponentsInChildren<Nerak::Toolkit::TemplateSpawner>()) {
      // Counts the good pickups on the spawners' templates, not on spawned copies. Two spawners
      // whose templates hold 3 and 5 pickups bring the total to 8, starting from the zero set in
      // Cleanup.
      if (engine::Transform* tpl = spawner->template_.get())
        maxScorePerfect += static_cast<float>(tpl->gameObject().GetComponentsInChildren<GoodPickup>().size());
    }
  }
  // Turns a percentage into a fraction: 80 becomes 0.8.
  ratioPerfectScore = Def().GetLevel(CurrentLevelIdx).percentOfPickupsForPerfect / 100.f;

  Player* player = CurrentPlayer.get();
  if (cam && player) cam->Setup(player->toSwerve.get(), player->lookPosition.get());
  onWarmup.Invoke();
}

void CoreController::Cleanup() {
  if (scoreController) scoreController->Reset();
  currenciesController.CurrenciesWon = 0;
  currenciesController.CurrenciesMultiplied = false;

  CurrentSections.clear();
  hintCount = 0;
  scoreNextHint = 0.f;
  maxScorePerfect = 0.f;

  if (!dynamicCont) return;
  // Pooled objects go back to their pools before the parents they sit under are released.
  PoolsManager::ReleaseAllPooledChildren(dynamicCont.get());
  // The children are copied first because SetParent below changes the list being walked.
  std::vector<engine::GameObject*> children;
  children.reserve(dynamicCont->childCount());
  for (engine::Transform* t : dynamicCont->children()) children.push_back(&t->gameObject());
  for (engine::GameObject* go : children) {
    // Leaving the container at once keeps old objects out of the searches that EnterWarmup makes
    // in it, even if their release takes effect later.
    go->transform().SetParent(toRemove.get());
    PoolsManager::ReleaseObject(go);
  }
}

void CoreController::GenerateLevel() {
  currentLevelTemplates = LevelGenerator::GenerateLevel(
      CoreDef(), CurrentLevelIdx, random, debugForcedLevel ? &*debugForcedLevel : nullptr,
      previousSectionsToRemove ? &*previousSectionsToRemove : nullptr);
  // A forced level serves one warm-up. It is cleared after the call because the generator was
  // given a pointer into it. The exclusion list is kept for replays.
  debugForcedLevel.reset();
  CurrentSectionIndex = 0;
}

// Places every template of the level end to end, not just one. The first has no previous end and
// keeps the pose it was instantiated with.
void CoreController::CreateCurrentSection() {
  engine::Transform* previousEnd = nullptr;
  for (Section* tpl : currentLevelTemplates) {
    Section* section = CreateSection(tpl, previousEnd);
    // one draw per section, always, before the path is computed: a mirrored section mirrors its
    // route and its end, and the next section attaches to the mirrored end
    if (RandomExtensions::Bool(random)) section->transform().SetLocalScale(engine::Vector3(-1.f, 1.f, 1.f));
    section->Setup(Def());
    previousEnd = section->endLevel.get();
  }
}

Section* CoreController::CreateSection(Section* sectionTemplate, engine::Transform* pos) {
  if (!sectionTemplate) throw engine::AuthoringError("the level has an empty section slot; check the progression's sections");
  Section* section = engine::CurrentWorld().Instantiate(*sectionTemplate, dynamicCont.get());
  if (pos) {
    // A mirrored section's end marker keeps its unmirrored rotation; its axes in the world are the
    // mirrored ones, and the next section must follow those (a mirrored turn turns the other way).
    const engine::Matrix4& m = pos->localToWorldMatrix();
    // A fourth component of 0 makes these directions, so the marker's position drops out. If a
    // marker's forward is +x in its section, mirroring makes it -x in the world, and the next
    // section heads that way.
    engine::Vector3 forward(m * engine::Vector4(0.f, 0.f, 1.f, 0.f));
    engine::Vector3 up(m * engine::Vector4(0.f, 1.f, 0.f, 0.f));
    section->transform().SetPositionAndRotation(pos->position(), engine::LookRotation(forward, up));
  }
  CurrentSections.emplace_back(section);
  return section;
}

void CoreController::CreatePlayer() {
  Player* tpl = CoreDef().player.template_.get();
  if (!tpl) throw engine::AuthoringError("CoreDef " + CoreDef().assetPath + " has no player template; set player.template");
  Player* player = engine::CurrentWorld().Instantiate(*tpl, dynamicCont.get());
  CurrentPlayer = player;
  player->Setup(this, path);
  // Done last, so the player starts at the world origin whatever Setup did to its position.
  player->transform().SetPosition(engine::Vector3(0.f));
}

// The event comes before the state change, so its listeners run while the game is not yet in play.
// EndSection does the reverse.
void CoreController::Go() {
  onGameStarted.Invoke();
  GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::EnterGame() { engine::log::Info("Enter Game"); }

void CoreController::EndSection() {
  GameStateMachine.SetState(&GS_SECTION_ENDING);
  onSectionCompleted.Invoke();
}

void CoreController::UpdateSectionEnding() {
  if (GameStateMachine.GetCurrentStateDuration() > CoreDef().sectionEndingDuration) NextSection();
}

void CoreController::NextSection() { GameStateMachine.SetState(&GS_SECTION_TRANSTION); }

void CoreController::EnterSectionTransition() {
  CurrentSectionIndex += 1;
  onSectionChanged.Invoke();
  // The index has already moved and onSectionChanged has been raised, so listeners also hear of
  // the step past the last section. With three templates, indexes 1 and 2 continue and 3 wins.
  if (static_cast<size_t>(CurrentSectionIndex) >= currentLevelTemplates.size()) {
    Win();
    return;
  }
  if (Section* s = CurrentSection()) engine::CurrentWorld().Destroy(&s->gameObject());
  CreateCurrentSection();
}

void CoreController::UpdateSectionTransition() {
  if (GameStateMachine.GetCurrentStateDuration() > CoreDef().sectionTransitionDuration)
    GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::EnterWon() {
  engine::log::Info("VICTORY");
  if (cam) cam->EndScreen();
  onGameWon.Invoke();
}

void CoreController::EnterGameOver() {
  engine::log::Info("GAME OVER");
  if (cam) cam->EndScreen();
  onGameOver.Invoke();
}

void CoreController::DidReachEndZone() {
  if (cam) cam->StartGuess();
  onReachEndZone.Invoke();
}

// Getting to the end without a right arrest is a loss.
void CoreController::ReachEnd() { GameOver(); }

void CoreController::Arrest(const DefinitionPtr& d) {
  // the culprit's own record wins, never an innocent with the same traits
  if (d && d == guiltyDefinition)
    Win();
  else
    GameOver();
}

// Letting an innocent go, or passing null, changes nothing here; only the culprit's release ends
// the game.
void CoreController::Release(const DefinitionPtr& d) {
  if (d && d == guiltyDefinition) GameOver();
}

void CoreController::Win() { GameStateMachine.SetState(&GS_WON); }
void CoreController::GameOver() { GameStateMachine.SetState(&GS_GAME_OVER); }

// Enters play without Go, so onGameStarted is not raised again and the score and hint progress
// stay. The flag is recorded here but not tested; the next warm-up clears it.
void CoreController::Revive() {
  ReviveDone = true;
  GameStateMachine.SetState(&GS_STARTED);
  onRevive.Invoke();
}

void CoreController::WinCurrencies() {
  const int64_t score = scoreController ? scoreController->Score : 0;
  WinCurrenciesRaw(engine::LowBits32(score));
}

void CoreController::WinCurrenciesRaw(int32_t rawValue) {
  Player* player = CurrentPlayer.get();
  // The player's transform goes along as the place the coins come from, and is null when there is
  // no player.
  currenciesController.WinCurrency(rawValue, player ? &player->transform() : nullptr);
}

IInputsListener* CoreController::GetCurrentInputsListener() const {
  GameStateType* state = GameStateMachine.CurrentState();
  if (!state || !state->getInputsListenerFunc) return nullptr;
  return state->getInputsListenerFunc();
}

// ---------------------------------------------------------------- hint progression

int32_t CoreController::GuiltyClueCount() const {
  return guiltyDefinition ? static_cast<int32_t>(guiltyDefinition->clueList.size()) : 0;
}

// Without a culprit both sides are 0 after Cleanup, so the hints count as complete.
bool CoreController::isMaxHint() const { return hintCount == GuiltyClueCount(); }

float CoreController::nextHintRatio() const {
  const int32_t clues = GuiltyClueCount();
  // nothing to find: the progression is complete
  if (clues == 0) return 1.f;
  // With 20 pickups, a ratio of 0.8 and 4 clues, a hint costs 4 pickups; 3 collected so far give
  // 0.75.
  const float pickupsPerHint = maxScorePerfect * ratioPerfectScore / static_cast<float>(clues);
  // no pickups in the level (or none asked for): every pickup reveals a hint; a negative
  // divisor is no such case and simply never fills the gauge
  if (pickupsPerHint == 0.f) return scoreNextHint > 0.f ? std::numeric_limits<float>::infinity() : 0.f;
  return scoreNextHint / pickupsPerHint;
}

// At 4 pickups per hint, the first three take the gauge to 0.75 and the fourth reveals a hint and
// empties it. Once all hints are out, a pickup no longer counts and just raises the event with
// false.
void CoreController::DidGetClue(GoodPickup* pickup) {
  if (!isMaxHint()) {
    scoreNextHint += 1.f;
    if (!isMaxHint() && nextHintRatio() >= 1.f) {
      hintCount = std::min(hintCount + 1, GuiltyClueCount());
      // Emptied before the events, so listeners see the new hint count with an empty gauge; any
      // surplus is not carried over.
      scoreNextHint = 0.f;
      onDidUpgradeHint.Invoke();
      onDidGetClue.Invoke(pickup, true);
      VibrationManager::Vibrate(VibrationManager::VibrationType::MEDIUM);
      return;
    }
  }
  VibrationManager::Vibrate(VibrationManager::VibrationType::SMALL);
  onDidGetClue.Invoke(pickup, false);
}

void CoreController::DidGetBadPickup(BadPickup* bad) {
  VibrationManager::Vibrate(VibrationManager::VibrationType::MEDIUM);
  // Only progress towards the next hint is lost, never a revealed hint. The gauge stops at zero: 2
  // less 3 losePoints gives 0.
  scoreNextHint = std::max(0.f, scoreNextHint - static_cast<float>(bad ? bad->losePoints : 0));
  onDidGetBad.Invoke(bad);
}

// ---------------------------------------------------------------- suspect generation

CoreController::DefinitionPtr CoreController::GetRandomSuspectDescription(
    int32_t cluesCount, const std::vector<std::string>* forbiddenDescriptions) {
  // Builds a suspect in two rounds: one trait from each mandatory category, then random traits
  // from the pool until enough of them count as clues. Each pick strikes its rivals from the pool,
  // so the second round cannot contradict an earlier pick.
  const ::CoreDef& d = Def();
  const ClueDef& clueDef = Clues();

  std::vector<std::string> pool;
  pool.reserve(clueDef.descriptions.size());
  for (const ClueDef::Description& desc : clueDef.descriptions)
    if (!forbiddenDescriptions || !Contains(*forbiddenDescriptions, desc.name)) pool.push_back(desc.name);

  std::vector<std::string> active;
  for (const ClueDef::DescriptionList& category : clueDef.incompatiblesDescriptions) {
    if (!category.isMandatory) continue;
    if (category.list.empty())
      throw engine::AuthoringError("trait category \"" + category.name +
                                   "\" is mandatory but holds no trait; add traits to it or make it optional");
    // the forbidden list does not restrict mandatory traits
    const std::string t = RandomExtensions::ListElem(random, category.list);
    active.push_back(t);
    ClearIncompatibles(pool, t);
  }

  std::vector<std::string> nonClues;
  for (const ClueDef::DescriptionList& category : clueDef.incompatiblesDescriptions)
    if (!category.countAsClue) nonClues.insert(nonClues.end(), category.list.begin(), category.list.end());

  auto cluesOf = [&nonClues](const std::vector<std::string>& a) {
    std::vector<std::string> c;
    for (const std::string& t : a)
      if (!Contains(nonClues, t)) c.push_back(t);
    return c;
  };

  std::vector<std::string> clues = cluesOf(active);
  // Traits that are no clue stay on the suspect without counting, so this can take more rounds
  // than there are clues missing. Each pick leaves the pool, which guarantees an end. The suspect
  // may have fewer clues than asked when the pool runs dry, or more when the mandatory traits
  // already exceed the number.
  while (static_cast<int32_t>(clues.size()) < cluesCount && !pool.empty()) {
    const std::string t = RandomExtensions::ListElem(random, pool);
    active.push_back(t);
    ClearIncompatibles(pool, t);
    clues = cluesOf(active);
  }

  if (d.suspects.empty())
    throw engine::AuthoringError("CoreDef " + d.assetPath + " has no suspects; add at least one character template");
  auto result = std::make_shared<Definition>();
  result->activeDescription = std::move(active);
  result->clueList = std::move(clues);
  result->template_ = RandomExtensions::ListElem(random, d.suspects);
  return result;
}

// Removes the trait and everything sharing a category with it. With categories {hat, cap} and
// {cap, helmet}, drawing cap removes all three, while drawing hat leaves helmet.
void CoreController::ClearIncompatibles(std::vector<std::string>& descriptionsPool,
                                        const std::string& newDescription) const {
  std::vector<std::string> related;
  for (const ClueDef::DescriptionList& category : Clues().incompatiblesDescriptions)
    if (Contains(category.list, newDescription)) related.insert(related.end(), category.list.begin(), category.list.end());
  // The trait is erased on its own because it may belong to no category, and would then stay
  // available for a second draw.
  auto first = std::find(descriptionsPool.begin(), descriptionsPool.end(), newDescription);
  if (first != descriptionsPool.end()) descriptionsPool.erase(first);
  if (!related.empty())
    std::erase_if(descriptionsPool, [&related](const std::string& s) { return Contains(related, s); });
}

// The cheaper differences come first: template, then clue count, then the clues themselves. Since
// the counts are equal by then, looking for the culprit's clues in the other list is enough as
// long as no clue is listed twice.
CoreController::CompareDef CoreController::CompareDescriptions(const Definition& guiltyDef,
                                                               const Definition& newSuspect) const {
  if (!(guiltyDef.template_ == newSuspect.template_)) return CompareDef::NotSameTemplate;
  if (guiltyDef.clueList.size() < newSuspect.clueList.size()) return CompareDef::FirstLessDescriptions;
  if (guiltyDef.clueList.size() > newSuspect.clueList.size()) return CompareDef::FirstMoreDescriptions;
  for (const std::string& c : guiltyDef.clueList)
    if (!Contains(newSuspect.clueList, c)) return CompareDef::AtLeastOneDifferentDescription;
  return CompareDef::Same;
}

void CoreController::GenerateSuspects() {
  const ::CoreDef& d = Def();
  const LevelDef& level = d.GetLevel(CurrentLevelIdx);
  innocentDefinitions.clear();
  if (!level.forcedSuspects.empty()) {
    // an authored line-up: nothing is drawn
    std::vector<std::string> nonClues;
    for (const ClueDef::DescriptionList& category : Clues().incompatiblesDescriptions)
      if (!category.countAsClue) nonClues.insert(nonClues.end(), category.list.begin(), category.list.end());
    // The first entry is the culprit and the rest are innocents, so the authored order matters.
    for (size_t i = 0; i < level.forcedSuspects.size(); ++i) {
      const AuthoredSuspect& a = level.forcedSuspects[i];
      if (a.template_.empty())
        throw engine::AuthoringError("a level's forcedSuspects[" + std::to_string(i) + "] names no template");
      auto s = std::make_shared<Definition>();
      s->activeDescription = a.traits;
      for (const std::string& t : a.traits)
        if (!Contains(nonClues, t)) s->clueList.push_back(t);
      s->template_ = a.template_;
      if (i == 0) guiltyDefinition = s;
      else innocentDefinitions.push_back(s);
    }
    // The list is not empty here, so the first entry has set the culprit. Without a clue the hint
    // gauge would read as complete from the start.
    if (guiltyDefinition->clueList.empty())
      throw engine::AuthoringError("a level's forced culprit shows no clue; give it at least one trait that counts as a clue");
    return;
  }
  guiltyDefinition = GetRandomSuspectDescription(d.clueCountForGuitly, nullptr);
  std::vector<std::string> forbidden = guiltyDefinition->activeDescription;

  // A suspect with more clues than the culprit may show all of the culprit's, and one with the
  // same clues looks identical. One with fewer lacks at least one clue, and another template
  // differs at sight, so both pass.
  auto tooClose = [](CompareDef c) { return c == CompareDef::FirstLessDescriptions || c == CompareDef::Same; };
  // The culprit takes one place: a count of 5 draws four innocents, and 1 or less draws none.
  for (int64_t i = 0; static_cast<float>(i) < level.suspectsCount - 1.f; ++i) {
    int32_t n = RandomExtensions::MinMax(random, d.minimumInnocentClueCount, d.maximumInnocentClueCount);
    DefinitionPtr s = GetRandomSuspectDescription(n, &forbidden);
    CompareDef c = CompareDescriptions(*guiltyDefinition, *s);
    // The tries are bounded, so a suspect still too close after the last one is kept. Arrest still
    // tells it from the culprit, as it compares records and not traits.
    for (int32_t tries = 0; tries < d.triesToHaveUniqueCharacter && tooClose(c); ++tries) {
      // a re-draw starts a fresh forbidden list
      forbidden.clear();
      n = RandomExtensions::MinMax(random, d.minimumInnocentClueCount, d.maximumInnocentClueCount);
      s = GetRandomSuspectDescription(n, &forbidden);
      c = CompareDescriptions(*guiltyDefinition, *s);
    }
    innocentDefinitions.push_back(s);
    // Later innocents avoid the optional traits already handed out, which varies the line-up but
    // shrinks the pool they draw from.
    forbidden.insert(forbidden.end(), s->activeDescription.begin(), s->activeDescription.end());
  }
}
