// Lists that lay out their rows and grow with them, and rows that share a width.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

TEST_F(UiFixture, AColumnPlacesItsRowsAndGrowsWithThem) {
  Canvas* canvas = MakeCanvas();
  RectTransform* list = Element("List", canvas, Vector2(0.f, 1.f), Vector2(1.f, 1.f), Vector2(0.f), Vector2(0.f),
                                Vector2(0.5f, 1.f));
  auto* col = With<VerticalLayoutGroup>(list);
  col->padding = LayoutPadding{20, 20, 30, 10};
  col->spacing = 10.f;
  col->childForceExpandHeight = false;
  With<ContentSizeFitter>(list)->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 3; ++i) {
    RectTransform* row = Element("Row" + std::to_string(i), list);
    With<LayoutElement>(row)->preferredHeight = 100.f;
    rows.push_back(row);
  }
  world.Step();
  EXPECT_NEAR(list->rect().height, 30 + 3 * 100 + 2 * 10 + 10, 0.01f);
  for (int i = 0; i < 3; ++i) {
    Rect r = rows[static_cast<size_t>(i)]->ScreenBounds();
    // in canvas units from the list's top: 30 + i * 110; the canvas is at half scale
    EXPECT_NEAR(r.yMax(), 960.f - (30.f + 110.f * static_cast<float>(i)) * 0.5f, 0.01f) << i;
    EXPECT_NEAR(r.width, (1080.f - 40.f) * 0.5f, 0.01f) << "rows take the list's width";
  }
  // a new row, and a row switched off
  RectTransform* more = Element("Row3", list);
  With<LayoutElement>(more)->preferredHeight = 50.f;
  world.Step();
  EXPECT_NEAR(list->rect().height, 30 + 3 * 100 + 50 + 3 * 10 + 10, 0.01f);
  rows[1]->gameObject().SetActive(false);
  world.Step();
  EXPECT_NEAR(list->rect().height, 30 + 2 * 100 + 50 + 2 * 10 + 10, 0.01f);
  EXPECT_NEAR(more->ScreenBounds().yMax(), 960.f - (30.f + 2 * 110.f) * 0.5f, 0.01f);
  // a text row takes its measured height at the width it gets
  RectTransform* label = Element("Label", list);
  auto* text = With<Text>(label);
  text->SetFont(LoadFont());
  text->SetFontSize(44.f);
  text->SetText("SECTION 12");
  world.Step();
  EXPECT_NEAR(label->rect().height, text->preferredHeight(), 0.01f);
  EXPECT_GT(label->rect().height, 40.f);
}

// A row moved from a list on one canvas to a list on another: both lists lay out again, and
// touches find the row where it now is; one moved while hidden is laid out when it shows.
TEST_F(UiFixture, ARowMovedBetweenListsOfTwoCanvases) {
  auto list = [&](Canvas* canvas, const char* name, float from) {  // the left or right half's top
    RectTransform* l = Element(name, canvas, Vector2(from, 1.f), Vector2(from + 0.5f, 1.f), Vector2(0.f),
                               Vector2(0.f), Vector2(0.5f, 1.f));
    With<VerticalLayoutGroup>(l)->childForceExpandHeight = false;
    With<ContentSizeFitter>(l)->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    return l;
  };
  auto row = [&](RectTransform* parent, const std::string& name) {
    RectTransform* r = Element(name, parent);
    With<LayoutElement>(r)->preferredHeight = 100.f;
    With<Image>(r);
    return r;
  };
  // what is under a point, each with the canvas that lists it: "A@Right B@Left"
  auto hit = [&](Vector2 p) {
    std::vector<RaycastResult> hits;
    UiSystem::Of(world).events().RaycastAll(p, hits);
    std::string out;
    for (auto& h : hits) out += (out.empty() ? "" : " ") + h.gameObject->name + "@" + h.canvas->gameObject().name;
    return out;
  };
  RectTransform* left = list(MakeCanvas("Left", 0), "LeftList", 0.f);
  RectTransform* right = list(MakeCanvas("Right", 1), "RightList", 0.5f);
  RectTransform* a = row(left, "A");
  RectTransform* b = row(left, "B");
  RectTransform* c = row(right, "C");
  world.Step();
  ASSERT_NEAR(left->rect().height, 200.f, 0.01f);
  const Vector2 second = Centre(b);  // where B is, below A
  ASSERT_EQ(hit(Centre(a)), "A@Left");  // both canvases have listed their elements
  ASSERT_EQ(hit(Centre(c)), "C@Right");
  a->transform().SetParent(&right->transform(), false);
  world.Step();
  EXPECT_NEAR(left->rect().height, 100.f, 0.01f);
  EXPECT_NEAR(right->rect().height, 200.f, 0.01f);
  EXPECT_NEAR(Centre(b).y, Centre(c).y, 0.01f) << "B moved up to the top of its list";
  EXPECT_NEAR(Centre(a).y, second.y, 0.01f) << "A is second in the right list";
  EXPECT_EQ(hit(Centre(a)), "A@Right");
  EXPECT_EQ(hit(Centre(b)), "B@Left");
  // moved back while hidden, then shown
  a->gameObject().SetActive(false);
  world.Step();
  a->transform().SetParent(&left->transform(), false);
  a->transform().SetSiblingIndex(0);
  world.Step();
  EXPECT_NEAR(right->rect().height, 100.f, 0.01f);
  a->gameObject().SetActive(true);
  world.Step();
  EXPECT_NEAR(left->rect().height, 200.f, 0.01f);
  EXPECT_NEAR(Centre(a).y, Centre(c).y, 0.01f) << "A is first in the left list again";
  EXPECT_EQ(hit(Centre(a)), "A@Left");
  EXPECT_EQ(hit(second), "B@Left");
}

TEST_F(UiFixture, ARowSharesSpareWidthByFlexibility) {
  Canvas* canvas = MakeCanvas();
  RectTransform* bar = Element("Bar", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(1000.f, 100.f));
  auto* row = With<HorizontalLayoutGroup>(bar);
  row->spacing = 20.f;
  row->childForceExpandWidth = false;
  RectTransform* fixed = Element("Fixed", bar);
  With<LayoutElement>(fixed)->preferredWidth = 200.f;
  RectTransform* a = Element("A", bar);
  With<LayoutElement>(a)->flexibleWidth = 1.f;
  RectTransform* b = Element("B", bar);
  With<LayoutElement>(b)->flexibleWidth = 3.f;
  world.Step();
  EXPECT_NEAR(fixed->rect().width, 200.f, 0.01f);
  EXPECT_NEAR(a->rect().width, (1000.f - 200.f - 40.f) / 4.f, 0.01f);
  EXPECT_NEAR(b->rect().width, (1000.f - 200.f - 40.f) * 3.f / 4.f, 0.01f);
  EXPECT_NEAR(b->ScreenBounds().xMax(), bar->ScreenBounds().xMax(), 0.01f);
  EXPECT_NEAR(a->rect().height, 100.f, 0.01f) << "controlled height, expanded to the row";
  // the row narrows: the flexible ones give up their room first
  bar->SetSizeDelta(Vector2(600.f, 100.f));
  world.Step();
  EXPECT_NEAR(fixed->rect().width, 200.f, 0.01f);
  EXPECT_NEAR(a->rect().width + b->rect().width, 600.f - 200.f - 40.f, 0.01f);
}

}  // namespace
}  // namespace uitest
