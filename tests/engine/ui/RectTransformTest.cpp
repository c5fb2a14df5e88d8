// Rectangles against their canvas at several screen sizes: anchors, pivots and the scaler, and
// layout recomputed only where something changed.
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <functional>

#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/SafeAreaFitter.h"

namespace uitest {
namespace {

Rect Bounds(RectTransform* rt) { return rt->ScreenBounds(); }

void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 0.01f) << what;
  EXPECT_NEAR(r.y, y, 0.01f) << what;
  EXPECT_NEAR(r.width, w, 0.01f) << what;
  EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST_F(UiFixture, AnchorsAndPivotsAtEveryScreen) {
  Canvas* canvas = MakeCanvas();
  // a card centred at (0, 100) above the middle, 600×400 reference units
  RectTransform* card = Element("Card", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f, 100.f), Vector2(600.f, 400.f));
  // a bar across the top: stretched, 40 from each side, 120 tall, hanging from the top edge
  RectTransform* bar = Element("Bar", canvas, Vector2(0.f, 1.f), Vector2(1.f, 1.f), Vector2(0.f, -20.f),
                               Vector2(-80.f, 120.f), Vector2(0.5f, 1.f));
  // a button in the card's lower-right corner, pivot at its own corner
  RectTransform* corner = Element("Corner", card, Vector2(1.f, 0.f), Vector2(1.f, 0.f), Vector2(-10.f, 10.f),
                                  Vector2(100.f, 50.f), Vector2(1.f, 0.f));
  struct Case {
    int w, h;
    float scale;  // the scaler's Expand: the smaller of the two ratios to 1080×1920
  };
  const Case cases[] = {{540, 960, 0.5f}, {1080, 2400, 1.f}, {1280, 720, 0.375f}, {1080, 1920, 1.f}};
  for (const Case& c : cases) {
    platform().SetScreenSize(c.w, c.h);
    world.Step();
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f) << what;
    ExpectRect(Bounds(canvas->rectTransform()), 0, 0, W, H, what);
    ExpectRect(Bounds(card), W / 2 - 300 * s, H / 2 + 100 * s - 200 * s, 600 * s, 400 * s, what);
    ExpectRect(Bounds(bar), 40 * s, H - 20 * s - 120 * s, W - 80 * s, 120 * s, what);
    Rect cr = Bounds(card);
    ExpectRect(Bounds(corner), cr.xMax() - 10 * s - 100 * s, cr.yMin() + 10 * s, 100 * s, 50 * s, what);
    // the rectangle in its own space keeps reference units
    EXPECT_NEAR(bar->rect().width, W / s - 80.f, 0.01f) << what;
  }
}

TEST_F(UiFixture, OffsetsSizesAndEdgesRoundTrip) {
  Canvas* canvas = MakeCanvas();
  world.Step();
  RectTransform* rt = Element("Panel", canvas, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f));
  rt->SetOffsetMin(Vector2(20.f, 30.f));
  rt->SetOffsetMax(Vector2(-40.f, -50.f));
  ExpectRect(Rect(0, 0, rt->rect().width, rt->rect().height), 0, 0, 1080 - 60, 1920 - 80, "offsets");
  EXPECT_EQ(rt->offsetMin(), Vector2(20.f, 30.f));
  EXPECT_EQ(rt->offsetMax(), Vector2(-40.f, -50.f));
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 100.f, 300.f);
  Rect b = Bounds(rt);
  EXPECT_NEAR(b.yMax(), (1920.f - 100.f) * 0.5f, 0.01f);
  EXPECT_NEAR(b.height, 150.f, 0.01f);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500.f);
  EXPECT_NEAR(rt->rect().width, 500.f, 0.01f);
}

TEST_F(UiFixture, DirectTransformWritesBecomeTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  RectTransform* rt = Element("Dot", canvas, Vector2(0.f), Vector2(0.f), Vector2(50.f, 60.f), Vector2(10.f));
  world.Step();
  // lower-left anchor: the reference point is the canvas's corner, 540 and 960 units from its centre
  EXPECT_EQ(rt->transform().localPosition(), Vector3(-540.f + 50.f, -960.f + 60.f, 0.f));
  rt->transform().SetLocalPosition(Vector3(-540.f + 70.f, -960.f + 80.f, 3.f));
  EXPECT_EQ(rt->anchoredPosition(), Vector2(70.f, 80.f));
  // a screen change keeps the anchored position, not the local one
  platform().SetScreenSize(1080, 2400);
  world.Step();
  EXPECT_EQ(rt->anchoredPosition(), Vector2(70.f, 80.f));
  EXPECT_EQ(rt->transform().localPosition(), Vector3(-540.f + 70.f, -1200.f + 80.f, 3.f));
  // a clone placed before its first layout keeps that place
  GameObject* clone = world.Instantiate(rt->gameObject(), &canvas->transform());
  clone->transform().SetLocalPosition(Vector3(0.f, 0.f, 0.f));
  world.Step();
  EXPECT_EQ(clone->GetComponent<RectTransform>()->anchoredPosition(), Vector2(540.f, 1200.f));
  // a clone of a template (never laid out) only scaled and turned before its first layout (an
  // animation's first pose) keeps the anchored position it was authored with
  GameObject* tpl = world.CreateDetached("Template");
  auto* authored = tpl->AddComponent<RectTransform>();
  authored->SetAnchors(Vector2(0.f), Vector2(0.f));
  authored->SetAnchoredPosition(Vector2(70.f, 80.f));
  GameObject* turned = world.Instantiate(*tpl, &canvas->transform());
  turned->transform().SetLocalScale(Vector3(1.1f, 1.1f, 1.f));
  turned->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, 30.f));
  world.Step();
  EXPECT_EQ(turned->GetComponent<RectTransform>()->anchoredPosition(), Vector2(70.f, 80.f));
}

TEST_F(UiFixture, AnElementThatChangesParentKeepsItsPlaceOnScreen) {
  Canvas* canvas = MakeCanvas();
  RectTransform* left = Element("Left", canvas, Vector2(0.f), Vector2(0.5f, 1.f), Vector2(0.f), Vector2(0.f));
  RectTransform* right = Element("Right", canvas, Vector2(0.5f, 0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f));
  RectTransform* icon = Element("Icon", left, Vector2(0.5f), Vector2(0.5f), Vector2(10.f, 20.f), Vector2(50.f));
  world.Step();
  Rect before = icon->ScreenBounds();
  icon->transform().SetParent(&right->transform(), true);
  world.Step();
  ExpectRect(icon->ScreenBounds(), before.x, before.y, before.width, before.height, "world position stays");
  EXPECT_EQ(icon->anchoredPosition(), Vector2(10.f - 540.f, 20.f)) << "measured from its new parent's centre";
  // keeping the local values instead: the same offset from the new parent
  icon->transform().SetParent(&left->transform(), false);
  world.Step();
  EXPECT_NEAR(icon->ScreenBounds().center().x, (270.f - 540.f + 10.f) * 0.5f, 0.01f);
}

TEST_F(UiFixture, OnlyWhatChangedIsLaidOutAgain) {
  Canvas* canvas = MakeCanvas();
  RectTransform* a = Element("A", canvas, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(-100.f));
  RectTransform* b = Element("B", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(200.f));
  for (int i = 0; i < 10; ++i) Element("A" + std::to_string(i), a, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(-10.f));
  for (int i = 0; i < 10; ++i) Element("B" + std::to_string(i), b, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(-10.f));
  world.Step();
  UiSystem& ui = UiSystem::Of(world);
  uint64_t before = ui.recomputeCount();
  world.Step();
  EXPECT_EQ(ui.recomputeCount(), before) << "a frame with nothing changed lays nothing out";
  b->SetSizeDelta(Vector2(300.f));
  world.Step();
  EXPECT_EQ(ui.recomputeCount() - before, 11u) << "B and its ten children, not A's";
  before = ui.recomputeCount();
  b->SetAnchoredPosition(Vector2(5.f, 5.f));
  world.Step();
  EXPECT_EQ(ui.recomputeCount(), before) << "a move keeps every rectangle";
}

TEST_F(UiFixture, SafeAreaKeepsContentClearOfTheNotch) {
  Canvas* canvas = MakeCanvas();
  RectTransform* safe = Element("Safe", canvas, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f));
  With<SafeAreaFitter>(safe);
  platform().SetScreenSize(1080, 2400);
  platform().SetSafeAreaInsets(ScreenInsets{0.f, 60.f, 0.f, 120.f});
  world.Step();
  ExpectRect(Bounds(safe), 0, 60, 1080, 2400 - 180, "notch");
  platform().SetSafeAreaInsets(ScreenInsets{});
  world.Step();
  ExpectRect(Bounds(safe), 0, 0, 1080, 2400, "no notch");
}

// A root canvas keeps its scaler and whether it is a root between frames: each change below,
// made after the layout settled, must still reach the scale and the drawing order.
TEST_F(UiFixture, RootCanvasesFollowTheirScalerAndParents) {
  Canvas* a = MakeCanvas("A");
  GameObject* bGo = world.CreateGameObject("B");
  bGo->AddComponent<RectTransform>();
  Canvas* b = bGo->AddComponent<Canvas>();  // no scaler: one pixel a unit
  RectTransform* card = Element("Card", b, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(100.f));
  UiSystem& ui = UiSystem::Of(world);
  auto drawn = [&](Canvas* c) {
    const auto& order = ui.DrawOrder();
    return std::find(order.begin(), order.end(), c) != order.end();
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    float aScale, bScale;
    bool bDrawsOnItsOwn;
  };
  auto scaler = [&] { return a->GetComponent<CanvasScaler>(); };
  const Case cases[] = {
      {"as made", [] {}, 0.5f, 1.f, true},
      {"reference changed", [&] { scaler()->referenceResolution = Vector2(2160.f, 3840.f); }, 0.25f, 1.f, true},
      {"scaler off", [&] { scaler()->SetEnabled(false); }, 1.f, 1.f, true},
      {"scaler on", [&] { scaler()->SetEnabled(true); }, 0.25f, 1.f, true},
      {"scaler gone", [&] { world.DestroyImmediate(scaler()); }, 1.f, 1.f, true},
      {"scaler added", [&] { a->gameObject().AddComponent<CanvasScaler>(); }, 0.5f, 1.f, true},
      {"B under A", [&] { b->transform().SetParent(&a->transform(), false); }, 0.5f, 0.5f, false},
      {"B out again", [&] { b->transform().SetParent(nullptr, false); }, 0.5f, 1.f, true},
      {"B under A again", [&] { b->transform().SetParent(&a->transform(), false); }, 0.5f, 0.5f, false},
      {"A's canvas off", [&] { a->SetEnabled(false); }, 0.5f, 1.f, true},
  };
  for (const Case& c : cases) {
    c.change();
    world.Step();
    EXPECT_NEAR(a->scaleFactor(), c.aScale, 1e-6f) << c.what;
    EXPECT_NEAR(b->scaleFactor(), c.bScale, 1e-6f) << c.what;
    EXPECT_EQ(drawn(b), c.bDrawsOnItsOwn) << c.what;
    EXPECT_NEAR(Bounds(card).width, 100.f * c.bScale, 0.01f) << c.what;
  }
}

// A read between frames (an animator reading a position) finds the layout up to date without a
// pass when nothing changed: each change below, made after the layout settled and read back
// before the next frame, must still reach the rectangles.
TEST_F(UiFixture, ReadsBetweenFramesFollowEveryChangeOfTheLayout) {
  Canvas* a = MakeCanvas("A");
  GameObject* bGo = world.CreateGameObject("B");
  bGo->AddComponent<RectTransform>();
  bGo->AddComponent<Canvas>();  // no scaler: one pixel a unit
  RectTransform* card = Element("Card", a, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(100.f));
  // hangs from the card's top-right corner: it follows the card's size only through a layout pass
  RectTransform* tab = Element("Tab", card, Vector2(1.f), Vector2(1.f), Vector2(0.f), Vector2(10.f), Vector2(0.f));
  RectTransform* safe = Element("Safe", a, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f));
  With<SafeAreaFitter>(safe);
  auto scaler = [&] { return a->GetComponent<CanvasScaler>(); };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool step;      // a new screen reaches the world's input with the next frame
    float scale;    // the card's screen pixels per unit
    float size;     // the card's size in units
    float safeBottom;
  };
  const Case cases[] = {
      {"as made", [] {}, true, 0.5f, 100.f, 0.f},
      {"reference", [&] { scaler()->referenceResolution = Vector2(1080.f, 3840.f); }, false, 0.25f, 100.f, 0.f},
      {"shrink", [&] { scaler()->screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink; }, false, 0.5f, 100.f, 0.f},
      {"match height",
       [&] {
         scaler()->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
         scaler()->matchWidthOrHeight = 1.f;
       },
       false, 0.25f, 100.f, 0.f},
      {"match width", [&] { scaler()->matchWidthOrHeight = 0.f; }, false, 0.5f, 100.f, 0.f},
      {"landscape screen", [&] { platform().SetScreenSize(960, 540); }, true, 960.f / 1080.f, 100.f, 0.f},
      {"landscape reference", [&] { scaler()->landscapeReferenceResolution = Vector2(1920.f, 1080.f); }, false, 0.5f,
       100.f, 0.f},
      {"constant size", [&] { scaler()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize; }, false, 1.f, 100.f,
       0.f},
      {"scale factor", [&] { scaler()->scaleFactor = 2.f; }, false, 2.f, 100.f, 0.f},
      {"scaler off", [&] { scaler()->SetEnabled(false); }, false, 1.f, 100.f, 0.f},
      {"scaler on", [&] { scaler()->SetEnabled(true); }, false, 2.f, 100.f, 0.f},
      // as many components as before, but another scaler (the default one, Expand on 1080x1920),
      // made before the old one goes so that it cannot take the old one's place in memory
      {"scaler replaced",
       [&] {
         CanvasScaler* old = scaler();
         a->gameObject().AddComponent<CanvasScaler>();
         world.DestroyImmediate(old);
       },
       false, 540.f / 1920.f, 100.f, 0.f},
      {"safe area", [&] { platform().SetSafeAreaInsets(ScreenInsets{0.f, 30.f, 0.f, 0.f}); }, false, 540.f / 1920.f,
       100.f, 30.f},
      {"card resized", [&] { card->SetSizeDelta(Vector2(200.f)); }, false, 540.f / 1920.f, 200.f, 30.f},
      {"card under B", [&] { card->transform().SetParent(&bGo->transform(), false); }, false, 1.f, 200.f, 30.f},
  };
  for (const Case& c : cases) {
    c.change();
    if (c.step) world.Step();
    EXPECT_EQ(card->anchoredPosition(), Vector2(0.f)) << c.what;  // the read that brings the layout up to date
    const Rect r = Bounds(card);
    EXPECT_NEAR(r.width, c.size * c.scale, 0.01f) << c.what;
    const Rect tr = Bounds(tab);
    EXPECT_NEAR(tr.x, r.xMax(), 0.01f) << c.what;
    EXPECT_NEAR(tr.y, r.yMax(), 0.01f) << c.what;
    EXPECT_NEAR(Bounds(safe).y, c.safeBottom, 0.01f) << c.what;
  }
}

// A landscape window lays out on the shorter landscape reference, and an element with a landscape
// placement takes it there and its authored one back in portrait, also when it was hidden while
// the screen turned.
TEST_F(UiFixture, LandscapeReferenceAndPlacement) {
  Canvas* canvas = MakeCanvas();
  canvas->GetComponent<CanvasScaler>()->landscapeReferenceResolution = Vector2(1920.f, 1440.f);
  RectTransform* card = Element("Card", canvas, Vector2(0.5f, 1.f), Vector2(0.5f, 1.f), Vector2(0.f, -400.f),
                                Vector2(460.f, 520.f), Vector2(0.5f, 1.f));
  auto* side = With<LandscapeLayout>(card);
  side->anchorMin = side->anchorMax = Vector2(0.5f);
  side->pivot = Vector2(0.5f);
  side->anchoredPosition = Vector2(-440.f, -60.f);
  side->sizeDelta = Vector2(400.f, 500.f);
  struct Case {
    int w, h;
    float scale;
    bool landscape;
  };
  // 540x960 twice: back from landscape, then again after a turn the card spent hidden
  const Case cases[] = {{540, 960, 0.5f, false}, {1280, 720, 0.5f, true}, {540, 960, 0.5f, false},
                        {1920, 1080, 0.75f, true}, {540, 960, 0.5f, false}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const bool hiddenTurn = i == 4;
    if (hiddenTurn) card->gameObject().SetActive(false);
    platform().SetScreenSize(c.w, c.h);
    world.Step();
    if (hiddenTurn) {
      card->gameObject().SetActive(true);
      world.Step();
    }
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
    float s = c.scale, W = static_cast<float>(c.w), H = static_cast<float>(c.h);
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f) << what;
    if (c.landscape)
      ExpectRect(Bounds(card), W / 2 - 640 * s, H / 2 - 310 * s, 400 * s, 500 * s, what);
    else
      ExpectRect(Bounds(card), W / 2 - 230 * s, H - 920 * s, 460 * s, 520 * s, what);
  }
}

}  // namespace
}  // namespace uitest
