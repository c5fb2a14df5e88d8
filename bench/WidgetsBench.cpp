// The toolkit's animated widgets in one heads-up display: 20 counters counting, 4 gauges rolling
// over, and 100 coins flying to their display (pooled movers). Two frames: coins already in the
// air (nothing launched), and a stream of bursts that keeps about 100 in the air from a warm
// pool. Each reports heap allocations per frame; the "with geometry" variants also build what a
// window would draw.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchAllocations.h"
#include "engine/Camera.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/ui/UIPoppingFromWorld.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMoveToTarget.h"

using namespace engine;
using namespace Nerak::Toolkit::UI;
using Nerak::Toolkit::Pooling::PooledObject;
using Nerak::Toolkit::Pooling::PoolsManager;
using Nerak::Toolkit::Pooling::PreloadTemplate;

namespace {

// Measures the frame cost and heap allocations of a display full of animated widgets. Hud builds
// the whole scene in its constructor: counters, gauges, a pooled coin template and the object that
// launches coins. Run then chooses the flight time, launches the coins, steps the world until it
// has settled and only then starts counting. The benchmarks at the end differ only in the two
// flags they pass to Run.
constexpr int kCounters = 20;
constexpr int kGauges = 4;
constexpr int kCoins = 100;
// A fixed step makes the simulated time depend on the number of frames and not on how fast they
// run.
constexpr float kDt = 1.f / 60.f;

struct Hud {
  std::shared_ptr<Content> content = std::make_shared<Content>(Content::DefaultRoot());
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 1080, .screenHeight = 1920}), content};
  GameObject* canvas = nullptr;
  UIPoppingFromWorld* popper = nullptr;
  UIMoveToTarget* coin = nullptr;
  GameObject* source = nullptr;
  std::vector<UIIncrementableCounter*> counters;

  // The flight time becomes the coin's animDuration, so it decides whether coins land during the
  // run or stay in the air.
  explicit Hud(float flight) {
    World::Scope scope(world);
    world.logger().console = false;
    world.CreateGameObject("Camera")->AddComponent<Camera>();
    canvas = world.CreateGameObject("Hud");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    auto font = content->LoadAsset<Font>("fonts/title.json");
    SpriteRef coinSprite = LoadSprite(*content, "ui/ui.json#coin");
    SpriteRef ring = LoadSprite(*content, "ui/ui.json#ring");
    for (int i = 0; i < kCounters; ++i) {
      // Counters fill rows of five: number 7 is in column 2 of row 1, at x = -400 + 400 = 0 and y
      // = 700 - 120 = 580.
      RectTransform* rt = Add("Counter", Vector2(-400.f + 200.f * static_cast<float>(i % 5), 700.f - 120.f * static_cast<float>(i / 5)),
                              Vector2(180.f, 100.f));
      // Widgets are assembled while inactive, so they are switched on with their references and
      // settings already in place.
      rt->gameObject().SetActive(false);
      auto* t = rt->gameObject().AddComponent<Text>();
      t->SetFont(font);
      t->SetFontSize(64.f);
      auto* c = rt->gameObject().AddComponent<UIIncrementableCounter>();
      c->text = rt->gameObject().AddComponent<TextWrapper>();
      c->incDuration = 1e6f;  // counts for the whole run: a new number every frame
      c->strFormat = i % 2 ? "{0:N0}" : "";
      rt->gameObject().SetActive(true);
      counters.push_back(c);
    }
    for (int i = 0; i < kGauges; ++i) {
      RectTransform* rt = Add("Gauge", Vector2(-300.f + 200.f * static_cast<float>(i), -200.f), Vector2(160.f));
      rt->gameObject().SetActive(false);
      auto* img = rt->gameObject().AddComponent<Image>();
      img->sprite = ring;
      img->type = Image::Type::Filled;
      auto* g = rt->gameObject().AddComponent<UIIncrementableGauge>();
      g->gaugeImage = img;
      g->smoothLevelUp = true;
      // Speeds of 0.7, 0.8, 0.9 and 1.0 keep the gauges from rolling over in step with each other.
      g->levelincSpeed = 0.7f + 0.1f * static_cast<float>(i);
      rt->gameObject().SetActive(true);
      g->SetTargetValue(0.5f, 1 << 30);  // rolls over for the whole run
    }
    RectTransform* target = Add("CoinsIcon", Vector2(440.f, 880.f), Vector2(80.f));
    // Launched coins are parented here, which is why Run can count the children of this object to
    // report how many are flying.
    RectTransform* flying = Add("Flying", Vector2(0.f), Vector2(0.f));
    GameObject* tpl = world.CreateDetached("Coin");
    tpl->AddComponent<RectTransform>()->SetSizeDelta(Vector2(72.f));
    auto* img = tpl->AddComponent<Image>();
    img->sprite = coinSprite;
    img->SetRaycastTarget(false);
    auto* po = tpl->AddComponent<PooledObject>();
    coin = tpl->AddComponent<UIMoveToTarget>();
    coin->autoStart = false;
    // In the stream this ends a coin's flight for good, so the number in the air levels off
    // instead of growing.
    coin->destroyOnEnd = true;
    coin->animDuration = flight;
    // The tangents of 2 make x start and end fast: a quarter of the way through it is already at
    // about 0.34. The eased y starts slowly, so the path bends instead of running straight.
    coin->xCurve = AnimationCurve({Keyframe(0.f, 0.f, 0.f, 2.f), Keyframe(1.f, 1.f, 2.f, 0.f)});
    coin->yCurve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    GameObject* poolsGo = world.CreateGameObject("Pools");
    poolsGo->SetActive(false);
    auto* pools = poolsGo->AddComponent<PoolsManager>();
    pools->poolsContainer = &world.CreateGameObject("Parked", &poolsGo->transform())->transform();
    // The stream's peak fits in these 120: a 0.6 s flight spans 36 frames, which launch 72 coins
    // plus at most four extra eights, 104 in all.
    pools->preloadTemplates.push_back(PreloadTemplate{po, kCoins + 20});
    poolsGo->SetActive(true);
    GameObject* popperGo = world.CreateGameObject("Popper");
    popperGo->SetActive(false);
    popper = popperGo->AddComponent<UIPoppingFromWorld>();
    popper->currencyTargetPos = target;
    popper->poppingCont = &flying->transform();
    popper->maxPoppingCoinGroupDelta = Vector3(1.f, 1.f, 0.f);
    popperGo->SetActive(true);
    source = world.CreateGameObject("Pickup");
    source->transform().SetPosition(Vector3(0.f, -1.f, 8.f));
    // The climb averages 1e12 / 1e6 = 1,000,000 per unit of duration, about 16,667 for a step of
    // kDt, so the digits keep changing.
    for (auto* c : counters) c->SetTargetValue(1'000'000'000'000);
  }
  RectTransform* Add(const char* name, Vector2 at, Vector2 size) {
    GameObject* go = world.CreateGameObject(name, &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return rt;
  }
};

void Run(benchmark::State& state, bool stream, bool geometry) {
  // a stream: 0.6 s flights, two coins a frame (about 70 in the air) plus eight more every tenth
  // frame, so about 100 fly at any time
  Hud hud(stream ? 0.6f : 1e6f);
  // The scope opened in Hud's constructor ended with it, so the world has to be made current again
  // here.
  World::Scope scope(hud.world);
  UiSystem& ui = UiSystem::Of(hud.world);
  UiDrawList list;
  int64_t frame = 0;
  auto step = [&] {
    // Coins are launched before the step, so they belong to the frame being measured. Ten frames
    // launch 10 + 9 * 2 = 28 coins.
    if (stream) hud.popper->PopFrom(&hud.source->transform(), hud.coin, frame % 10 == 0 ? 10 : 2);
    hud.world.Step(kDt);
    // Geometry is built after the step, from the state that step left behind.
    if (geometry) ui.BuildDrawList(list);
    ++frame;
  };
  // The whole batch goes up once, before the warm-up; with a flight of 1e6 none of it lands later.
  if (!stream) hud.popper->PopFrom(&hud.source->transform(), hud.coin, kCoins);
  // These 240 steps are 4 simulated seconds, more than six stream flights, so coins are landing
  // and being launched at a steady rate before counting starts.
  for (int i = 0; i < 240; ++i) step();  // everything in the air, every list at its working size
  // Read after the warm-up, so allocations made while building the scene and growing the lists are
  // left out.
  const uint64_t a0 = BenchAllocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchAllocationCount() - a0) / static_cast<double>(state.iterations());
  // A snapshot after the last frame; in the stream it varies a little with the distance from the
  // last large burst.
  state.counters["coins_flying"] =
      static_cast<double>(hud.popper->poppingCont->childCount());
}

void BM_WidgetsFrame20Counters4Gauges100CoinsFlying(benchmark::State& state) { Run(state, false, false); }
void BM_WidgetsFrameCoinStreamFromWarmPool(benchmark::State& state) { Run(state, true, false); }
void BM_WidgetsFrame100CoinsFlyingWithGeometry(benchmark::State& state) { Run(state, false, true); }
BENCHMARK(BM_WidgetsFrame20Counters4Gauges100CoinsFlying)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetsFrameCoinStreamFromWarmPool)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidgetsFrame100CoinsFlyingWithGeometry)->Unit(benchmark::kMicrosecond);

}  // namespace
