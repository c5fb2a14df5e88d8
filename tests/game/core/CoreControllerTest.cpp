// Whole games driven by touches: warm-up and replay, the outcomes of the line-up, revive, input
// routing, and the hint progression with the skin it shows.
#include "game/core/CoreControllerFixture.h"

#include "game/player/CamController.h"
#include "game/player/InputController.h"
#include "game/suspects/Pickups.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using Game = CoreGameFixture;

struct EventLog {
  std::vector<std::string> names;
  void Watch(CoreController& c) {
    c.onWarmup.AddListener([this] { names.push_back("warmup"); });
    c.onGameStarted.AddListener([this] { names.push_back("started"); });
    c.onGameWon.AddListener([this] { names.push_back("won"); });
    c.onGameOver.AddListener([this] { names.push_back("over"); });
    c.onRevive.AddListener([this] { names.push_back("revive"); });
    c.onReachEndZone.AddListener([this] { names.push_back("endzone"); });
  }
};

TEST_F(Game, ReplayAfterGameOverRebuildsTheSameLevel) {
  core->Warmup(3);
  core->Go();
  const auto sections = PlacedSections();
  const auto suspects = Suspects();
  const float pickups = core->maxScorePerfect;
  PlayThroughLineup(-1);  // releasing the culprit ends the game
  ASSERT_TRUE(InState(core->GS_GAME_OVER));

  core->Warmup(3);
  EXPECT_EQ(PlacedSections(), sections);
  EXPECT_EQ(Suspects(), suspects);
  EXPECT_EQ(core->maxScorePerfect, pickups);
  // the old level is gone: only the new sections and player are left under the container
  world.Step();
  EXPECT_EQ(core->dynamicCont->childCount(), core->CurrentSections.size() + 1);
  EXPECT_EQ(core->toRemove->childCount(), 0u);
}

TEST_F(Game, SeedRulesForNewLevelsAndReplaysWithoutReuse) {
  progression->replaySameLevelsAfterGameOver = false;
  progression->removePreviousSectionsForNextGame = true;
  core->Warmup(3);
  const int32_t seed3 = core->currentSeed;
  const auto templates3 = core->currentLevelTemplates;
  core->Warmup(4);  // a new level keeps the previous level's sections out of its draw
  ASSERT_TRUE(core->previousSectionsToRemove.has_value());
  EXPECT_EQ(*core->previousSectionsToRemove, templates3);
  const int32_t seed4 = core->currentSeed;
  EXPECT_NE(seed4, seed3);
  core->Warmup(4);  // the same level without reuse: a new seed, the avoided sections unchanged
  EXPECT_NE(core->currentSeed, seed4);
  EXPECT_EQ(*core->previousSectionsToRemove, templates3);

  // debug forcing applies to one generation only
  Section* start = progression->initialSection.get();
  core->debugForcedLevel = std::vector<Section*>{progression->sections[1].get()};
  core->Warmup(5);
  ASSERT_EQ(core->currentLevelTemplates.size(), 3u);
  EXPECT_EQ(core->currentLevelTemplates[0], start);
  EXPECT_EQ(core->currentLevelTemplates[1], progression->sections[1].get());
  EXPECT_FALSE(core->debugForcedLevel.has_value());
  core->Warmup(6);
  EXPECT_EQ(core->currentLevelTemplates.size(), 4u);
}

TEST_F(Game, SectionsAreChainedEndToEndWithTheirMirroringInThePath) {
  core->Warmup(7);
  ASSERT_EQ(core->CurrentSections.size(), 4u);
  size_t points = 0;
  for (size_t i = 0; i < core->CurrentSections.size(); ++i) {
    Section* s = core->CurrentSections[i].get();
    points += s->pathToEnd.size();
    if (i == 0) continue;
    Section* prev = core->CurrentSections[i - 1].get();
    EXPECT_EQ(s->transform().position(), prev->endLevel->position());
    EXPECT_EQ(s->pathToEnd.front(), prev->pathToEnd.back());
  }
  EXPECT_EQ(core->path.size(), points);
  EXPECT_EQ(player()->runLogic->path, core->path);
  EXPECT_EQ(player()->transform().position(), engine::Vector3(0.f));
}

// A mirrored turn turns the other way, and the next section follows the way it turned.
TEST_F(Game, EachSectionContinuesAlongTheEndOfTheRouteBeforeIt) {
  Section* turn = engine::TemplateRef<Section>("templates/sections/turn.json").get();
  ASSERT_TRUE(turn);
  bool sawMirrored = false, sawPlain = false;
  for (int64_t level = 0; level < 30 && !(sawMirrored && sawPlain); ++level) {
    core->debugForcedLevel = std::vector<Section*>{turn, turn, turn};
    core->Warmup(level);
    for (size_t i = 1; i + 1 < core->CurrentSections.size(); ++i) {
      Section* prev = core->CurrentSections[i].get();
      Section* next = core->CurrentSections[i + 1].get();
      const auto& r = prev->pathToEnd;
      const engine::Vector3 along = glm::normalize(r[r.size() - 1] - r[r.size() - 2]);
      EXPECT_NEAR(glm::distance(next->transform().forward(), along), 0.f, 1e-4f) << "level " << level << " section " << i;
      (prev->transform().lossyScale().x < 0.f ? sawMirrored : sawPlain) = true;
    }
  }
  EXPECT_TRUE(sawMirrored && sawPlain);
}

TEST_F(Game, ArrestingTheCulpritWins) {
  EventLog events;
  events.Watch(*core);
  engine::LogCapture cap(world.logger());
  StartLevel();
  const int culprit = PlaceOfCulprit();
  ASSERT_GE(culprit, 0);
  PlayThroughLineup(culprit);

  ASSERT_TRUE(InState(core->GS_WON));
  EXPECT_EQ(events.names, (std::vector<std::string>{"warmup", "started", "endzone", "won"}));
  EXPECT_TRUE(cap.Contains("VICTORY"));
  EXPECT_TRUE(playerAnim()->GetBool("IsWin"));
  EXPECT_FALSE(playerAnim()->GetBool("IsRunning"));
  EXPECT_FALSE(player()->runLogic->isRunning);
  EXPECT_TRUE(core->cam->anim->GetBool("IsEndScreen"));
  // the end-zone entry slowed the run and forwarded its animation to the camera
  EXPECT_FLOAT_EQ(player()->runLogic->speedRatio, 0.75f);
  EXPECT_TRUE(playerAnim()->IsTriggerSet("Slide"));
  EXPECT_TRUE(core->cam->anim->IsTriggerSet("Slide"));

  EndGame* lineup = Lineup();
  EXPECT_TRUE(lineup->cageObject->gameObject().activeSelf());
  EXPECT_EQ(lineup->cageObject->transform().position(), Place(culprit)->instance->transform().position());
  for (int i = 0; i < 3; ++i) {
    SuspectCheck* place = Place(i);
    // dressed when reached; the places beyond the arrest were never spawned and play nothing
    ASSERT_EQ(static_cast<bool>(place->instance), i <= culprit) << "place " << i;
    if (!place->instance) continue;
    EXPECT_EQ(place->instance->anim->GetBool("IsWin"), i == culprit);
    EXPECT_EQ(place->instance->anim->GetBool("IsLose"), i != culprit);
    const auto& shown = place->definition->activeDescription;
    for (auto& d : place->instance->descriptionInstanceList)
      EXPECT_EQ(d.toActivate->activeSelf(), std::find(shown.begin(), shown.end(), d.name) != shown.end()) << d.name;
  }
}

TEST_F(Game, ArrestingAnInnocentLosesAndPointsTheEndCameraAtIt) {
  EventLog events;
  events.Watch(*core);
  StartLevel();
  engine::Vector3 playerAtEnd{0.f};
  core->onGameOver.AddListener([&] { playerAtEnd = player()->toSwerve->position(); });
  const int innocent = PlaceOfCulprit() == 0 ? 1 : 0;  // the culprit may come first
  PlayThroughLineup(innocent);

  ASSERT_TRUE(InState(core->GS_GAME_OVER));
  EXPECT_EQ(events.names.back(), "over");
  EXPECT_TRUE(Place(innocent)->wasChosen);
  EXPECT_TRUE(playerAnim()->GetBool("IsDead"));
  EndGame* lineup = Lineup();
  engine::Transform* anchor = lineup->cameraAnchorToPlaceOnSuspect.get();
  EXPECT_EQ(anchor->parent(), &lineup->transform());
  const engine::Vector3 suspectAt = Place(innocent)->spawnerSuspect->transform().position();
  EXPECT_NEAR(glm::distance(anchor->position(), suspectAt), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(lineup->cageObject->transform().position(), playerAtEnd), 0.f, 1e-4f);
}

// Both other ways to lose stage the cage on the player and place no camera anchor.
TEST_F(Game, ReleasingTheCulpritOrReachingTheWinZoneLoses) {
  float lostAtZ = 0.f;
  engine::Vector3 playerAtEnd{0.f};
  core->onGameOver.AddListener([&] {
    lostAtZ = PlayerZ();
    playerAtEnd = player()->toSwerve->position();
  });
  for (bool releaseCulprit : {true, false}) {
    SCOPED_TRACE(releaseCulprit ? "release" : "win zone");
    StartLevel(releaseCulprit ? 0 : 1);
    const int culprit = PlaceOfCulprit();
    if (releaseCulprit) {
      PlayThroughLineup(-1);
    } else {
      // stay in the middle: no gate is touched
      Press();
      RunUntil([&] { return Ended(); });
    }
    ASSERT_TRUE(InState(core->GS_GAME_OVER));
    const float winZoneZ = Lineup()->transform().position().z + 48.f;
    if (releaseCulprit)
      EXPECT_NEAR(lostAtZ, GateZ(culprit), 1.5f);  // the innocents' releases changed nothing
    else
      EXPECT_NEAR(lostAtZ, winZoneZ, 1.f);
    EndGame* lineup = Lineup();
    EXPECT_NEAR(glm::distance(lineup->cageObject->transform().position(), playerAtEnd), 0.f, 1e-4f);
    engine::Transform* anchor = lineup->cameraAnchorToPlaceOnSuspect.get();
    EXPECT_EQ(anchor->parent(), &lineup->transform());
    EXPECT_EQ(anchor->localPosition(), engine::Vector3(0.f)) << "the anchor stayed put";
    Lift();
  }
}

TEST_F(Game, ReviveOncePerWarmup) {
  EventLog events;
  events.Watch(*core);
  StartLevel();
  Press();
  ASSERT_TRUE(RunUntil([&] { return PlayerZ() > 5.f; }));
  Lift();
  core->GameOver();
  EXPECT_TRUE(core->CanRevive());
  const float z = PlayerZ();

  core->Revive();
  EXPECT_TRUE(InState(core->GS_STARTED));
  EXPECT_FALSE(core->CanRevive());
  EXPECT_EQ(events.names.back(), "revive");
  Press();  // runs again from where it stopped, at the next touch
  world.RunFrames(10);
  EXPECT_GT(PlayerZ(), z);
  Lift();

  core->Warmup(0);
  EXPECT_TRUE(core->CanRevive());
}

TEST_F(Game, InputReachesThePlayerOnlyInTheStartedState) {
  core->Warmup(0);
  Player* p = player();
  // a touch during warm-up is not for anybody; it still counts as begun, so its moves are offered
  // to whoever listens when they happen
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
  Press();
  EXPECT_FALSE(p->runLogic->isRunning);
  core->Go();
  EXPECT_EQ(core->GetCurrentInputsListener(), static_cast<IInputsListener*>(p));
  SteerTo(1.f);
  EXPECT_FALSE(p->runLogic->isRunning) << "no touch-down reached the player";
  EXPECT_NE(p->inputLogic->deltaWorldX, 0.f) << "the move did";
  Lift();

  Press();
  EXPECT_TRUE(p->runLogic->isRunning);
  EXPECT_TRUE(playerAnim()->GetBool("IsRunning"));
  Lift();  // released with stopOnRelease: the run stops
  EXPECT_FALSE(p->runLogic->isRunning);
  EXPECT_FALSE(playerAnim()->GetBool("IsRunning"));
  // a cancelled touch sends nothing, not even its end; the next touch begins anew
  Press();
  platform.TouchCancel();
  world.Step();
  EXPECT_TRUE(p->runLogic->isRunning);
  Press();
  Lift();
  EXPECT_FALSE(p->runLogic->isRunning);

  // a touch that starts on a button belongs to the interface, with all its later frames, and
  // one that starts on a plain label does not
  const float target = p->inputLogic->deltaWorldX;
  engine::GameObject* hud = world.CreateGameObject("Hud");
  hud->AddComponent<engine::RectTransform>();
  hud->AddComponent<engine::Canvas>();
  engine::GameObject* pause = world.CreateGameObject("Pause", &hud->transform());
  pause->AddComponent<engine::RectTransform>()->SetAnchors(engine::Vector2(0.f), engine::Vector2(1.f));
  pause->AddComponent<engine::Image>();
  pause->AddComponent<engine::Button>();
  Press();
  EXPECT_FALSE(p->runLogic->isRunning);
  SteerTo(target - 1.f);
  EXPECT_FLOAT_EQ(p->inputLogic->deltaWorldX, target);
  Lift();
  world.Destroy(pause->GetComponent<engine::Button>());  // a plain picture now: the touch goes through
  world.Step();
  Press();
  EXPECT_TRUE(p->runLogic->isRunning);
  Lift();
  world.Destroy(hud);

  for (auto* state : {&core->GS_WARMUP, &core->GS_SECTION_ENDING, &core->GS_SECTION_TRANSTION, &core->GS_WON,
                      &core->GS_GAME_OVER})
    EXPECT_FALSE(state->getInputsListenerFunc);
  core->GameOver();
  EXPECT_EQ(core->GetCurrentInputsListener(), nullptr);
  Press();
  EXPECT_FALSE(p->runLogic->isRunning);
  Lift();
}

TEST_F(Game, ReleasingWithoutStopOnReleaseKeepsRunning) {
  def->player.stopOnRelease = false;
  StartLevel();
  Press();
  Lift();
  const float z = PlayerZ();
  world.RunFrames(10);
  EXPECT_GT(PlayerZ(), z);
}

// The worked example: 40 clue pickups in the level, a culprit with 5 clues. At 75 % a hint takes 6
// pickups; at 80 % it takes 6.4, so the 7th reveals it and the gauge restarts from zero.
TEST_F(Game, HintsAreRevealedAtThePickupCountsOfThePercentage) {
  struct Case {
    float percent;
    std::vector<int> reveals;
  };
  int pickups = 0;
  std::vector<int> reveals, upgradedFlags;
  core->onDidUpgradeHint.AddListener([&] { reveals.push_back(pickups + 1); });
  core->onDidGetClue.AddListener([&](GoodPickup*, bool up) {
    ++pickups;
    if (up) upgradedFlags.push_back(pickups);
  });
  for (const Case& c : {Case{75.f, {6, 12, 18, 24, 30}}, Case{80.f, {7, 14, 21, 28, 35}}}) {
    SCOPED_TRACE(c.percent);
    Level().percentOfPickupsForPerfect = c.percent;
    core->Warmup(0);
    ASSERT_EQ(core->guiltyDefinition->clueList.size(), 5u);
    ASSERT_FLOAT_EQ(core->maxScorePerfect, 40.f);
    core->Go();
    pickups = 0;
    reveals.clear();
    upgradedFlags.clear();
    Press();
    ASSERT_TRUE(RunUntil([&] { return Lineup() && PlayerZ() > Lineup()->transform().position().z; }));
    Lift();
    EXPECT_EQ(pickups, 40);
    EXPECT_EQ(reveals, c.reveals);
    EXPECT_EQ(upgradedFlags, c.reveals);
    EXPECT_EQ(core->hintCount, 5);
    EXPECT_TRUE(core->isMaxHint());
    // four skin levels for five clues: the last one shows once every clue is found
    for (size_t i = 0; i < player()->levels.size(); ++i)
      EXPECT_EQ(player()->levels[i]->activeSelf(), i == 3) << "skin " << i;
  }
}

TEST_F(Game, SkinFollowsTheHintCountAndComesUpFirstAtGameStart) {
  core->Warmup(0);
  Player* p = player();
  for (auto& l : p->levels) l->SetActive(l == p->levels[2]);
  core->Go();
  EXPECT_TRUE(p->levels[0]->activeSelf());
  EXPECT_FALSE(p->levels[2]->activeSelf());
  EXPECT_FALSE(playerAnim()->IsTriggerSet("UpdateSkin")) << "the forced start shows no level-up";
  // with four levels and five clues: 0, 0, 1, 2, 3, 3 for 0 to 5 hints
  const int expected[] = {0, 0, 1, 2, 3, 3};
  for (int hints = 0; hints <= 5; ++hints) {
    p->UpdateSkin(static_cast<float>(hints) / 5.f, false);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->levels[static_cast<size_t>(i)]->activeSelf(), i == expected[hints]);
  }
  EXPECT_TRUE(playerAnim()->IsTriggerSet("UpdateSkin"));
}

TEST_F(Game, BadPickupEmptiesTheGaugeButKeepsTheHints) {
  Level().percentOfPickupsForPerfect = 75.f;
  // a level whose first clue section is A, so that 20 clues come before B's bad pickup
  int64_t level = 0;
  for (core->Warmup(level); core->CurrentSections[1]->gameObject().name.rfind("CluesA", 0) != 0;) {
    ASSERT_LT(level, 20);
    core->Warmup(++level);
  }
  core->Go();
  int bad = 0;
  core->onDidGetBad.AddListener([&](BadPickup* b) {
    ++bad;
    EXPECT_EQ(b->losePoints, 50);
  });
  Press();
  // the 20 clues of the first clue section: 3 hints and 2 towards the next
  Section* b = core->CurrentSections[2].get();
  ASSERT_TRUE(RunUntil([&] { return PlayerZ() > b->transform().position().z + 0.5f; }));
  EXPECT_EQ(core->hintCount, 3);
  EXPECT_FLOAT_EQ(core->scoreNextHint, 2.f);
  // the bad pickup lies off the row, on the right of the track as authored
  const float badX = b->transform().TransformPoint(engine::Vector3(2.f, 0.f, 0.f)).x;
  SteerTo(badX);
  ASSERT_TRUE(RunUntil([&] { return bad > 0 || PlayerZ() > b->transform().position().z + 20.f; }));
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(core->hintCount, 3);
  EXPECT_FLOAT_EQ(core->scoreNextHint, 0.f);
  EXPECT_TRUE(playerAnim()->IsTriggerSet("DidGetBadPickup"));
  EXPECT_TRUE(player()->levels[2]->activeSelf()) << "a bad pickup never changes the skin";
}

// A culprit without clues is a finished progression: no division of zero by zero anywhere.
TEST_F(Game, CulpritWithoutCluesCountsAsComplete) {
  core->Warmup(0);
  core->guiltyDefinition->clueList.clear();
  core->Go();
  EXPECT_TRUE(core->isMaxHint());
  EXPECT_FLOAT_EQ(core->nextHintRatio(), 1.f);
  bool upgraded = false;
  core->onDidUpgradeHint.AddListener([&] { upgraded = true; });
  Press();
  ASSERT_TRUE(RunUntil([&] { return core->CurrentSections[1] && PlayerZ() > core->CurrentSections[1]->transform().position().z + 5.f; }));
  EXPECT_FALSE(upgraded);
  EXPECT_EQ(core->hintCount, 0);
  EXPECT_TRUE(player()->levels[3]->activeSelf());
}

TEST_F(Game, LevelWithoutPickupsRevealsAHintOnEveryPickup) {
  core->Warmup(0);
  core->maxScorePerfect = 0.f;
  EXPECT_EQ(core->nextHintRatio(), 0.f);
  for (int i = 1; i <= 6; ++i) {
    core->DidGetClue(nullptr);
    EXPECT_EQ(core->hintCount, std::min(i, 5));
  }
  EXPECT_TRUE(core->isMaxHint());
}

// Only a divisor of zero means "every pickup"; a negative one (a negative percentage) never
// fills the gauge.
TEST_F(Game, ANegativePickupsPerHintRevealsNothing) {
  core->Warmup(0);
  core->ratioPerfectScore = -0.75f;
  for (int i = 1; i <= 6; ++i) core->DidGetClue(nullptr);
  EXPECT_EQ(core->hintCount, 0);
  EXPECT_LT(core->nextHintRatio(), 1.f);
}

TEST_F(Game, SectionEndingAndTransitionFollowTheirDurations) {
  core->Warmup(0);
  core->Go();
  int completed = 0, changed = 0, won = 0;
  core->onSectionCompleted.AddListener([&] { ++completed; });
  core->onSectionChanged.AddListener([&] { ++changed; });
  core->onGameWon.AddListener([&] { ++won; });
  core->EndSection();
  EXPECT_TRUE(InState(core->GS_SECTION_ENDING));
  EXPECT_EQ(completed, 1);
  ASSERT_TRUE(RunUntil([&] { return InState(core->GS_SECTION_TRANSTION); }, 2.f));
  EXPECT_EQ(core->CurrentSectionIndex, 1);
  EXPECT_EQ(changed, 1);
  ASSERT_TRUE(RunUntil([&] { return InState(core->GS_STARTED); }, 2.f));
  // past the last section the level is won
  core->CurrentSectionIndex = 3;
  core->EndSection();
  ASSERT_TRUE(RunUntil([&] { return won > 0; }, 2.f));
  EXPECT_EQ(core->CurrentSectionIndex, 4);
}

}  // namespace
