// The save file with a 100-entry inventory: a whole save (serialise, write a temporary file, flush
// it to the disk, rename it over the old one), a load (read, parse, rebuild the inventory), and the
// serialisation alone to tell the text's cost from the file system's.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/SavedDataController.h"
#include "toolkit/data/DataSerialize.h"

namespace {

struct SaveWorld {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  SavedDataController* controller = nullptr;
  SaveWorld() {
    world.logger().console = false;
    controller = world.CreateGameObject("Saved")->AddComponent<SavedDataController>();
    controller->SetDataPath("save.json");
    auto& inv = controller->SavedData().inventory;
    inv.AddReward(SavedDataTUType::LEVEL_IDX, 57);
    inv.AddReward(SavedDataTUType::CURRENCY, 1234567);
    inv.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 8901);
    for (int i = 0; inv.Count() < 100; ++i)
      inv.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, "skin_" + std::to_string(i)), i * 1000003LL);
    controller->SaveData();
  }
};

void BM_SaveInventory100(benchmark::State& state) {
  SaveWorld w;
  for (auto _ : state) {
    w.controller->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 1);
    w.controller->SaveData();
  }
}
BENCHMARK(BM_SaveInventory100)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LoadInventory100(benchmark::State& state) {
  SaveWorld w;
  for (auto _ : state) {
    std::optional<SavedData> loaded;
    bool ok = Nerak::Toolkit::PersitantDataUtils::LoadData("save.json", loaded);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(loaded->inventory.Count());
  }
}
BENCHMARK(BM_LoadInventory100)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SerialiseInventory100(benchmark::State& state) {
  SaveWorld w;
  const SavedData& d = w.controller->SavedData();
  for (auto _ : state) {
    std::string text = engine::ToJson(d).dump();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SerialiseInventory100)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
