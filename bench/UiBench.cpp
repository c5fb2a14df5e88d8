// Interface costs: a ray-cast of one point against a canvas of 500 elements, the layout of such a
// canvas after one change at its root (and a frame in which nothing changed), and a frame of a
// 200-element canvas with text: batches drawn and heap allocations.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchAllocations.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

struct UiWorld {
  std::shared_ptr<Content> content = std::make_shared<Content>(Content::DefaultRoot());
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 1080, .screenHeight = 1920}), content};
  Canvas* canvas = nullptr;
  RectTransform* root = nullptr;
  UiWorld() {
    World::Scope scope(world);
    GameObject* go = world.CreateGameObject("Canvas");
    go->AddComponent<RectTransform>();
    canvas = go->AddComponent<Canvas>();
    go->AddComponent<CanvasScaler>();
    root = Add(canvas, "Root", Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(-40.f));
  }
  RectTransform* Add(Component* parent, const std::string& name, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
    GameObject* go = world.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(amin, amax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // 50 stretched rows of 9 elements each (one background and eight cells): 500 in all
  void BuildRows(bool withText) {
    World::Scope scope(world);
    SpriteRef card = LoadSprite(*content, "ui/ui.json#card");
    SpriteRef coin = LoadSprite(*content, "ui/ui.json#coin");
    auto font = content->LoadAsset<Font>("fonts/label.json");
    for (int r = 0; r < 50; ++r) {
      float y0 = static_cast<float>(r) / 50.f;
      RectTransform* row = Add(root, "Row", Vector2(0.f, y0), Vector2(1.f, y0 + 0.02f), Vector2(0.f), Vector2(-8.f));
      auto* bg = row->gameObject().AddComponent<Image>();
      bg->sprite = card;
      bg->type = Image::Type::Sliced;
      for (int c = 0; c < 9; ++c) {
        float x0 = static_cast<float>(c) / 9.f;
        RectTransform* cell = Add(row, "Cell", Vector2(x0, 0.f), Vector2(x0 + 0.1f, 1.f), Vector2(0.f), Vector2(-4.f));
        if (withText && c % 2 == 0) {
          auto* t = cell->gameObject().AddComponent<Text>();
          t->SetFont(font);
          t->SetFontSize(24.f);
          t->SetText("ROW " + std::to_string(r));
        } else {
          cell->gameObject().AddComponent<Image>()->sprite = coin;
        }
      }
    }
    world.Step();
  }
};

void BM_UiRaycastOnePoint500Elements(benchmark::State& state) {
  UiWorld u;
  u.BuildRows(false);
  World::Scope scope(u.world);
  EventSystem& es = UiSystem::Of(u.world).events();
  std::vector<RaycastResult> hits;
  hits.reserve(16);
  Vector2 p(534.f, 1016.f);  // a cell and its row
  for (auto _ : state) {
    es.RaycastAll(p, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_UiRaycastOnePoint500Elements)->Unit(benchmark::kMicrosecond);

void BM_UiLayout500AfterOneRootChange(benchmark::State& state) {
  UiWorld u;
  u.BuildRows(false);
  World::Scope scope(u.world);
  UiSystem& ui = UiSystem::Of(u.world);
  uint64_t before = ui.recomputeCount();
  float d = -40.f;
  for (auto _ : state) {
    d = d == -40.f ? -60.f : -40.f;
    u.root->SetSizeDelta(Vector2(d));  // every row and cell is stretched: all 500 lay out again
    ui.UpdateLayout();
  }
  state.counters["laid_out"] = static_cast<double>(ui.recomputeCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiLayout500AfterOneRootChange)->Unit(benchmark::kMicrosecond);

void BM_UiLayout500NothingChanged(benchmark::State& state) {
  UiWorld u;
  u.BuildRows(false);
  World::Scope scope(u.world);
  UiSystem& ui = UiSystem::Of(u.world);
  uint64_t before = ui.recomputeCount();
  for (auto _ : state) ui.UpdateLayout();
  state.counters["laid_out"] = static_cast<double>(ui.recomputeCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UiLayout500NothingChanged)->Unit(benchmark::kMicrosecond);

// A steady frame of a 200-element canvas with text: the world's frame (layout, pointer events)
// and the geometry a window would draw.
void BM_UiFrame200ElementsWithText(benchmark::State& state) {
  UiWorld u;
  {
    World::Scope scope(u.world);
    SpriteRef card = LoadSprite(*u.content, "ui/ui.json#card");
    SpriteRef icon = LoadSprite(*u.content, "ui/ui.json#gear");
    auto font = u.content->LoadAsset<Font>("fonts/label.json");
    auto title = u.content->LoadAsset<Font>("fonts/title.json");
    // 40 cards, each with an icon, a label, a number and a plain separator
    for (int i = 0; i < 40; ++i) {
      float x = static_cast<float>(i % 4) / 4.f, y = static_cast<float>(i / 4) / 10.f;
      RectTransform* c = u.Add(u.root, "Card", Vector2(x, y), Vector2(x + 0.24f, y + 0.09f), Vector2(0.f), Vector2(0.f));
      auto* img = c->gameObject().AddComponent<Image>();
      img->sprite = card;
      img->type = Image::Type::Sliced;
      u.Add(c, "Icon", Vector2(0.f, 0.2f), Vector2(0.3f, 0.8f), Vector2(0.f), Vector2(0.f))
          ->gameObject().AddComponent<Image>()->sprite = icon;
      auto* label = u.Add(c, "Label", Vector2(0.3f, 0.5f), Vector2(1.f, 1.f), Vector2(0.f), Vector2(0.f))
                        ->gameObject().AddComponent<Text>();
      label->SetFont(font);
      label->SetFontSize(30.f);
      label->SetText("Suspect " + std::to_string(i));
      auto* number = u.Add(c, "Number", Vector2(0.3f, 0.f), Vector2(1.f, 0.5f), Vector2(0.f), Vector2(0.f))
                         ->gameObject().AddComponent<Text>();
      number->SetFont(title);
      number->SetFontSize(40.f);
      number->SetText(std::to_string(1000 + i * 37));
      u.Add(c, "Line", Vector2(0.3f, 0.49f), Vector2(1.f, 0.51f), Vector2(0.f), Vector2(0.f))
          ->gameObject().AddComponent<Image>();
    }
  }
  UiDrawList list;
  World::Scope scope(u.world);
  UiSystem& ui = UiSystem::Of(u.world);
  for (int i = 0; i < 3; ++i) {
    u.world.Step();
    ui.BuildDrawList(list);
  }
  uint64_t a0 = BenchAllocationCount();
  for (auto _ : state) {
    u.world.Step();
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchAllocationCount() - a0) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = static_cast<double>(list.batches.size());
  state.counters["elements"] = static_cast<double>(u.canvas->elements().size());
}
BENCHMARK(BM_UiFrame200ElementsWithText)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Baking the distance fields of the 95 printable ASCII glyphs of a font: what the first frame that
// shows a screen pays once per font (glyphs bake the first time they are drawn).
void BM_UiFontBakeAsciiGlyphs(benchmark::State& state) {
  const char* fonts[] = {"fonts/label.json", "fonts/title.json", "fonts/mono.json"};
  const char* path = fonts[state.range(0)];
  for (auto _ : state) {
    state.PauseTiming();
    auto content = std::make_shared<Content>(Content::DefaultRoot());  // a fresh atlas
    auto font = content->LoadAsset<Font>(path);
    for (char32_t c = 0x21; c < 0x7F; ++c)
      if (const Font::Glyph* g = font->Find(c)) font->Use(*g);
    state.ResumeTiming();
    font->atlas().Prepare();
  }
  state.SetLabel(path);
}
BENCHMARK(BM_UiFontBakeAsciiGlyphs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
