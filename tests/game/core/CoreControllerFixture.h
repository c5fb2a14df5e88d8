// A whole game in a headless world: the fixture scene of tests/game/data/core (a start section, two
// sections with rows of clue pickups, a line-up of five places), editable copies of its
// definitions, and a scripted finger to play it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/player/Player.h"
#include "game/player/SwerveXInput.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/EndGame.h"
#include "game/track/PathRunner.h"
#include "game/track/Section.h"
#include "game/track/TrackTriggers.h"
#include "toolkit/services/TemplateSpawner.h"

class CoreGameFixture : public ::testing::Test {
 protected:
  static constexpr float kPixelsPerUnit = 1920.f / 20.f;  // screen height over the sensibility
  static constexpr engine::Vector2 kPressAt{540.f, 960.f};

  static std::filesystem::path Root() { return std::filesystem::path(CD_SOURCE_DIR) / "tests/game/data/core"; }

  engine::World world{std::make_unique<engine::HeadlessPlatform>(), std::make_shared<engine::Content>(Root())};
  engine::World::Scope scope{world};
  engine::HeadlessPlatform& platform = world.platformAs<engine::HeadlessPlatform>();
  CoreController* core = nullptr;
  std::shared_ptr<CoreDef> def;
  std::shared_ptr<ProgressionDef> progression;
  std::shared_ptr<ClueDef> clues;

  CoreGameFixture() {
    world.logger().console = false;
    world.Service<engine::ClockSeedSource>().Enable(1234);
    world.LoadScene("scenes/game.json");
    core = world.FindFirst<CoreController>();
    // editable copies: a test changes them before its first warm-up
    def = std::make_shared<CoreDef>(*world.content().LoadAsset<CoreDef>("defs/core.json"));
    progression = std::make_shared<ProgressionDef>(def->GetProgression());
    clues = std::make_shared<ClueDef>(*def->clueDef);
    def->SetProgression(progression);
    def->clueDef = clues;
    core->def = def;
    world.FindFirst<CoreDefProvider>()->coreDef = def;
  }

  LevelDef& Level() { return progression->levels.at(0); }
  Player* player() const { return core->CurrentPlayer.get(); }
  engine::Animator* playerAnim() const { return player()->anim.get(); }
  float PlayerZ() const { return player()->transform().position().z; }
  float PlayerX() const { return player()->toSwerve->position().x; }
  bool InState(const GameStateType& s) const { return core->GameStateMachine.CurrentState() == &s; }
  bool Ended() const { return InState(core->GS_WON) || InState(core->GS_GAME_OVER); }

  EndGame* Lineup() const { return core->dynamicCont->gameObject().GetComponentInChildren<EndGame>(); }
  SuspectCheck* Place(int i) const { return Lineup()->suspectChecks.at(static_cast<size_t>(i)).get(); }
  int PlaceOfCulprit() const {
    auto& places = Lineup()->suspectChecks;
    for (size_t i = 0; i < places.size(); ++i)
      if (places[i]->definition == core->guiltyDefinition) return static_cast<int>(i);
    return -1;
  }
  float GateX(int place, bool arrest) const {
    const char* name = arrest ? "Arrest" : "Release";
    return Place(place)->transform().Find(name)->position().x;
  }
  float GateZ(int place) const { return Place(place)->transform().position().z; }

  void StartLevel(int64_t level = 0) {
    core->Warmup(level);
    core->Go();
  }

  // ---- the finger ----
  void Press() {
    platform.TouchDown(kPressAt);
    world.Step();
  }
  // Drags so that the sideways target becomes x (within the clamp).
  void SteerTo(float x) {
    const float dx = (x - player()->inputLogic->deltaWorldX) * kPixelsPerUnit;
    platform.TouchMove(platform.fingerPosition() + engine::Vector2(dx, 0.f));
    world.Step();
  }
  void Lift() {
    platform.TouchUp();
    world.Step();
  }

  // Steps until the condition holds or the game time runs out; false on time-out.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30.f) {
    const double until = world.time().time + maxSeconds;
    while (!done()) {
      if (world.time().time > until) return false;
      world.Step();
    }
    return true;
  }

  // Runs the level with the finger down: straight along the clue rows, then through the line-up on
  // the release side of every place before `arrestAt`, whose arrest zone it enters. On the way to
  // an innocent's arrest it passes the culprit between the gates; with `arrestAt` -1 it releases
  // every place, the culprit included. Returns once the game has ended.
  void PlayThroughLineup(int arrestAt) {
    Press();
    ASSERT_TRUE(RunUntil([&] { return Lineup() && PlayerZ() > Lineup()->transform().position().z + 1.f; }));
    const int places = static_cast<int>(Lineup()->suspectChecks.size());
    for (int i = 0; i < places && !Ended(); ++i) {
      if (!Place(i)->gameObject().activeInHierarchy()) continue;
      const bool passBetween = arrestAt >= 0 && i != arrestAt && Place(i)->definition == core->guiltyDefinition;
      SteerTo(passBetween ? 0.f : GateX(i, i == arrestAt));
      RunUntil([&] { return Ended() || PlayerZ() > GateZ(i) + 1.f; });
    }
    RunUntil([&] { return Ended(); });
  }

  // Names of the section templates placed, with their mirroring.
  std::vector<std::string> PlacedSections() const {
    std::vector<std::string> out;
    for (auto& s : core->CurrentSections)
      out.push_back(s->gameObject().name + (s->transform().localScale().x < 0.f ? " mirrored" : ""));
    return out;
  }
  static std::string Describe(const CharacterDescription::Definition& d) {
    std::string s = d.template_.path() + ":";
    for (auto& t : d.activeDescription) s += " " + t;
    s += " |";
    for (auto& t : d.clueList) s += " " + t;
    return s;
  }
  std::vector<std::string> Suspects() const {
    std::vector<std::string> out{Describe(*core->guiltyDefinition)};
    for (auto& d : core->innocentDefinitions) out.push_back(Describe(*d));
    return out;
  }
};
