// Cost of the core game on a 12-section level of the test content (10 clue sections of 20 pickups
// each, some with moving decorations, and a line-up of 5 suspects): a whole warm-up with the
// clean-up of the level before it, and one 0.02 s frame (one fixed step) of the level being run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/player/Player.h"

namespace {

constexpr float kFixedStep = 0.02f;

struct BenchGame {
  engine::World world{std::make_unique<engine::HeadlessPlatform>(),
                      std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/game/data/core")};
  engine::World::Scope scope{world};
  engine::HeadlessPlatform& platform = world.platformAs<engine::HeadlessPlatform>();
  CoreController* core = nullptr;

  BenchGame() {
    world.logger().console = false;
    world.Service<engine::ClockSeedSource>().Enable(99);
    world.LoadScene("scenes/game.json");
    core = world.FindFirst<CoreController>();
    auto def = std::make_shared<CoreDef>(*world.content().LoadAsset<CoreDef>("defs/core.json"));
    auto progression = std::make_shared<ProgressionDef>(def->GetProgression());
    progression->sections.push_back(engine::TemplateRef<Section>("templates/sections/platforms.json"));
    LevelDef& level = progression->levels.at(0);
    level.sectionCount = 12;
    level.suspectsCount = 5.f;
    def->SetProgression(progression);
    core->def = def;
    world.FindFirst<CoreDefProvider>()->coreDef = def;
  }

  // A frame lets the deferred destruction of the previous level happen.
  void Warmup() {
    core->Warmup(0);
    world.Step(0.f);
  }
  void StartRunning() {
    Warmup();
    core->Go();
    platform.TouchDown(engine::Vector2(540.f, 960.f));
    world.Step(kFixedStep);
  }
};

void BM_CoreWarmup(benchmark::State& state) {
  BenchGame game;
  game.Warmup();
  if (game.core->maxScorePerfect != 200.f || game.core->CurrentSections.size() != 12 ||
      game.core->innocentDefinitions.size() != 4) {
    state.SkipWithError("the benchmark level is not the one described");
    return;
  }
  for (auto _ : state) {
    game.core->Warmup(0);
    state.PauseTiming();
    game.world.Step(0.f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CoreWarmup)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same, with the frame that completes it (the previous level's objects destroyed, the new
// ones started).
void BM_CoreWarmupWithItsFrame(benchmark::State& state) {
  BenchGame game;
  game.Warmup();
  for (auto _ : state) game.Warmup();
}
BENCHMARK(BM_CoreWarmupWithItsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CoreRunningStep(benchmark::State& state) {
  BenchGame game;
  game.StartRunning();
  const float fixed = game.world.time().fixedDeltaTime;
  if (fixed != kFixedStep) {
    state.SkipWithError("the fixed step is not 0.02 s");
    return;
  }
  for (auto _ : state) {
    game.world.Step(kFixedStep);
    if (game.core->GameStateMachine.CurrentState() != &game.core->GS_STARTED) {
      state.PauseTiming();
      game.platform.TouchUp();
      game.world.Step(kFixedStep);
      game.StartRunning();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CoreRunningStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
