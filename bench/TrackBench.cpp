// Level building (generation, placement, mirroring, route smoothing) and pooled against fresh
// cloning, on the game's own content.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/core/GameDefs.h"
#include "game/track/LevelGenerator.h"
#include "game/track/RandomExtensions.h"
#include "game/track/Section.h"
#include "toolkit/services/PoolsManager.h"

using Nerak::Toolkit::RandomExtensions;
using Nerak::Toolkit::Pooling::PooledObject;
using Nerak::Toolkit::Pooling::PoolsManager;

namespace {

// Times two things on the game's own content in a headless world: building a whole level out of
// section templates, and cloning one template against drawing the same template from a pool. Both
// benchmarks start from this fixture, whose members must stay in this order because the world is
// built from the content and the scope from the world. TwelveSectionDef fixes the shape of the
// level and BuildLevel makes it, with the teardown kept off the clock. PoolWorld extends the
// fixture with a template, a pool manager and a parent for clones, and its two timing methods
// clock only the handing out.
struct ContentWorld {
  std::shared_ptr<engine::Content> content = std::make_shared<engine::Content>(engine::Content::DefaultRoot());
  engine::World world{std::make_unique<engine::HeadlessPlatform>(), content};
  engine::World::Scope scope{world};
  ContentWorld() { world.logger().console = false; }
};

// A 12-section level over the content's sections, turns and frame, with its hardest pool.
std::shared_ptr<CoreDef> TwelveSectionDef(engine::Content& content) {
  // Edits go to a copy, so the object returned by LoadAsset keeps its own list of levels.
  auto prog = std::make_shared<ProgressionDef>(*content.LoadAsset<ProgressionDef>("defs/progression.json"));
  LevelDef level = prog->levels.back();
  level.levelCount = 1;
  level.sectionCount = 12;
  level.forcedSections.clear();
  prog->levels = {level};
  auto def = std::make_shared<CoreDef>(*content.LoadAsset<CoreDef>("defs/core.json"));
  def->SetProgression(prog);
  return def;
}

// What the core controller does for a level: draw the templates, clone them end to end, mirror
// each by one draw, compute the routes and the level path.
size_t BuildLevel(engine::World& world, const CoreDef& def, engine::Random& random, engine::Transform* cont,
                  std::vector<engine::Vector3>& path) {
  std::vector<Section*> templates = LevelGenerator::GenerateLevel(def, 7, random, nullptr, nullptr);
  engine::Transform* previousEnd = nullptr;
  // clear() keeps the capacity, so a caller that passes the same vector again reuses its storage.
  path.clear();
  for (Section* t : templates) {
    Section* s = world.Instantiate(*t, cont);
    // The first section keeps the pose it was cloned with. Later ones read the previous end here,
    // after that section was placed and mirrored, so the chain follows its final pose.
    if (previousEnd) s->transform().SetPositionAndRotation(previousEnd->position(), previousEnd->rotation());
    // Mirroring comes before Setup and before pathToEnd is copied, so both work on the section as
    // it will stand.
    if (RandomExtensions::Bool(random)) s->transform().SetLocalScale({-1, 1, 1});
    s->Setup(def);
    previousEnd = s->endLevel.get();
    path.insert(path.end(), s->pathToEnd.begin(), s->pathToEnd.end());
  }
  return templates.size();
}

void BM_BuildTwelveSectionLevel(benchmark::State& state) {
  ContentWorld cw;
  auto def = TwelveSectionDef(*cw.content);
  auto* cont = cw.world.CreateGameObject("Dynamic");
  // One generator runs through the warm-up and the iterations, so successive iterations build
  // different levels while the fixed seed repeats the sequence from run to run.
  engine::Random random(42);
  std::vector<engine::Vector3> path;
  size_t sections = BuildLevel(cw.world, *def, random, &cont->transform(), path);  // warms the template library
  // The loop walks a copy of the child list, because destroying a child can change the list it
  // belongs to.
  for (engine::Transform* c : std::vector<engine::Transform*>(cont->transform().children()))
    cw.world.DestroyImmediate(&c->gameObject());
  for (auto _ : state) {
    sections = BuildLevel(cw.world, *def, random, &cont->transform(), path);
    benchmark::DoNotOptimize(path.data());
    // Without this teardown the clones of earlier iterations would pile up under the parent;
    // pausing keeps its cost out of the result.
    state.PauseTiming();
    for (engine::Transform* c : std::vector<engine::Transform*>(cont->transform().children()))
      cw.world.DestroyImmediate(&c->gameObject());
    state.ResumeTiming();
  }
  state.counters["sections"] = static_cast<double>(sections);
  state.counters["path_points"] = static_cast<double>(path.size());
}
BENCHMARK(BM_BuildTwelveSectionLevel)->Unit(benchmark::kMicrosecond);

// Fresh clones against clones handed out again by the pool, the same template and batch, both
// timed in the same run; the ratio is reported as a counter.
constexpr int kBatch = 64;

struct PoolWorld : ContentWorld {
  PooledObject* tmpl = nullptr;
  engine::GameObject* level = nullptr;
  PoolsManager* manager = nullptr;
  std::vector<PooledObject*> out;
  explicit PoolWorld(const char* templatePath) {
    engine::GameObject* root = world.templates().Load(templatePath);
    tmpl = root->GetComponent<PooledObject>();
    // The component goes on the template itself, since the pool is asked for clones by its
    // PooledObject.
    if (!tmpl) tmpl = root->AddComponent<PooledObject>();
    auto* m = world.CreateGameObject("Pools");
    // The object stays inactive until the manager has its container, so it is switched on fully
    // wired.
    m->SetActive(false);
    auto* container = world.CreateGameObject("Container", &m->transform());
    manager = m->AddComponent<PoolsManager>();
    manager->poolsContainer = &container->transform();
    m->SetActive(true);
    level = world.CreateGameObject("Level");
    // TimePooled pushes exactly kBatch pointers after a clear, so its timed loop never reallocates
    // this vector.
    out.reserve(kBatch);
  }
  // Returns the mean nanoseconds per clone: 64 clones in 128,000 ns give 2,000. The second clock
  // reading comes before the cleanup, which is therefore not counted.
  double TimeFresh() {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(world.Instantiate(tmpl->gameObject(), &level->transform()));
    auto t1 = std::chrono::steady_clock::now();
    for (engine::Transform* c : std::vector<engine::Transform*>(level->transform().children())) {
      if (auto* po = c->gameObject().GetComponent<PooledObject>()) po->RemoveFromPool();
      world.DestroyImmediate(&c->gameObject());
    }
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch;
  }
  double TimePooled() {
    out.clear();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i)
      out.push_back(PoolsManager::InstantiateTemplate(tmpl, &level->transform(), {0, 0, 0}, engine::QuatIdentity(), true));
    auto t1 = std::chrono::steady_clock::now();
    // Releasing the batch lets the next call reuse it, and happens after the clock is read.
    for (PooledObject* p : out) PoolsManager::ReleasePooledObject(p);
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch;
  }
};

void BM_PooledVersusFreshClone(benchmark::State& state, const char* templatePath) {
  PoolWorld pw(templatePath);
  pw.TimePooled();  // fills the pool once
  double fresh = 0, pooled = 0;
  int64_t rounds = 0;
  // The benchmark's own time covers both halves and their cleanup, so the comparison is in the
  // counters. Alternating the halves spreads slow drifts of the machine over both.
  for (auto _ : state) {
    fresh += pw.TimeFresh();
    pooled += pw.TimePooled();
    ++rounds;
  }
  state.counters["fresh_ns"] = fresh / static_cast<double>(rounds);
  state.counters["pooled_ns"] = pooled / static_cast<double>(rounds);
  // Above 1 the pool is cheaper: 6,000 ns fresh against 1,500 ns pooled gives 4.
  state.counters["ratio"] = pooled > 0 ? fresh / pooled : 0;
}
BENCHMARK_CAPTURE(BM_PooledVersusFreshClone, clue_pickup, "templates/pickups/clue.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PooledVersusFreshClone, clue_fx, "templates/fx/clue_fx.json")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PooledVersusFreshClone, suspect, "templates/suspects/Tall.json")->Unit(benchmark::kMicrosecond);

}  // namespace
