// The small widgets: which touches the interface keeps from the game, long presses, a toggle's
// off picture, invisible touch areas, the text facade and the best-score panel, worked with the
// headless finger.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/WidgetGroup.h"
#include "engine/ui/UiFixture.h"
#include "toolkit/ui/InvisibleGraphics.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIBestScorePanel.h"
#include "toolkit/ui/UIHoldButton.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIToggleOffGraphic.h"
#include "toolkit/ui/UIUtils.h"

using namespace engine;
using Nerak::Toolkit::UIInputBlocker;
using Nerak::Toolkit::UIUtils;
using Nerak::Toolkit::UI::UITouchable;

namespace {

// 540×960 screen, 1080×1920 canvas: a canvas unit is half a pixel.
struct Widgets : uitest::UiFixture {
  Canvas* canvas = MakeCanvas();
  // A 200×200 element centred at (x, y) canvas units from the canvas centre.
  RectTransform* At(const char* name, float x, float y, Component* parent = nullptr) {
    return Element(name, parent ? parent : canvas, Vector2(0.5f), Vector2(0.5f), Vector2(x, y), Vector2(200.f));
  }
  static Vector2 Screen(float x, float y) { return Vector2(270.f + x / 2.f, 480.f + y / 2.f); }
};

TEST_F(Widgets, OnlyButtonsAndInputBlockersUnderTheFingerKeepItFromTheGame) {
  With<Button>(With<Image>(At("Play", -300.f, 600.f))->rectTransform());
  // a button's label lies in front of it: the walk goes on to the button behind
  RectTransform* settings = At("Settings", 300.f, 600.f);
  With<Image>(settings);
  With<Button>(settings);
  With<Text>(Element("Label", settings, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f)));
  // invisible areas that swallow touches
  RectTransform* touch = At("Touch", -300.f, 0.f);
  With<UITouchable>(touch);
  With<UIInputBlocker>(touch);
  RectTransform* nonDrawing = At("Panel", 300.f, 0.f);
  With<UINonDrawingGraphic>(nonDrawing);
  With<UIInputBlocker>(nonDrawing);
  // a picture and a label that let touches through, and a blocker on a parent without a graphic
  With<Image>(At("Backdrop", -300.f, -600.f));
  RectTransform* group = At("Group", 300.f, -600.f);
  With<UIInputBlocker>(group);
  With<Image>(Element("Icon", group, Vector2(0.f), Vector2(1.f), Vector2(0.f), Vector2(0.f)));
  // an input blocker under a widget group that stops ray-casts takes nothing
  RectTransform* off = At("Hidden", 0.f, -300.f);
  off->gameObject().AddComponent<WidgetGroup>()->blocksRaycasts = false;
  With<UINonDrawingGraphic>(off);
  With<UIInputBlocker>(off);
  world.Step();

  struct Case {
    const char* what;
    Vector2 at;
    bool blocked;
  } cases[] = {
      {"empty screen", Screen(0.f, 300.f), false},
      {"button", Screen(-300.f, 600.f), true},
      {"label on a button", Screen(300.f, 600.f), true},
      {"invisible touchable blocker", Screen(-300.f, 0.f), true},
      {"non-drawing blocker", Screen(300.f, 0.f), true},
      {"plain picture", Screen(-300.f, -600.f), false},
      {"blocker on the parent only", Screen(300.f, -600.f), false},
      {"blocker whose group stops ray-casts", Screen(0.f, -300.f), false},
  };
  for (const Case& c : cases) EXPECT_EQ(UIUtils::IsInputBlocked(c.at), c.blocked) << c.what;
  // neither invisible area draws anything
  UiDrawList list;
  UiSystem::Of(world).BuildDrawList(list);
  size_t drawn = 0;
  for (const UiBatch& b : list.batches) drawn += b.indexCount;
  EXPECT_EQ(drawn, 4u * 6u) << "one quad for each of the four pictures, nothing for the invisible areas";
}

TEST_F(Widgets, AHoldButtonFiresOnceAfterItsDurationIsExceeded) {
  RectTransform* rt = At("Hold", 0.f, 0.f);
  With<UITouchable>(rt);
  auto* hold = With<Nerak::Toolkit::UI::UIHoldButton>(rt);
  hold->holdDuration = 2.f;
  int fired = 0;
  hold->onHold.AddListener([&] { ++fired; });
  world.Step(0.25f);
  // held for exactly 2 s of game time: nothing yet; the next frame fires, once, however long the
  // finger stays
  platform().TouchDown(Centre(rt));
  world.Step(0.25f);
  for (int i = 0; i < 8; ++i) world.Step(0.25f);
  EXPECT_EQ(fired, 0);
  world.Step(0.25f);
  EXPECT_EQ(fired, 1);
  for (int i = 0; i < 12; ++i) world.Step(0.25f);
  platform().TouchUp();
  world.Step(0.25f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(hold->holdTime, -1.f);
  // let go earlier: nothing
  platform().TouchDown(Centre(rt));
  for (int i = 0; i < 6; ++i) world.Step(0.25f);
  platform().TouchUp();
  for (int i = 0; i < 12; ++i) world.Step(0.25f);
  EXPECT_EQ(fired, 1);
}

TEST_F(Widgets, AToggleShowsItsOffPictureWhileOff) {
  RectTransform* rt = At("Sound", 0.f, 0.f);
  rt->gameObject().SetActive(false);
  With<Image>(rt);
  auto* toggle = With<Toggle>(rt);
  toggle->SetIsOnWithoutNotify(false);
  RectTransform* offPicture = Element("Off", rt);
  auto* offImage = With<Image>(offPicture);
  offImage->SetRaycastTarget(false);
  With<Nerak::Toolkit::UIToggleOffGraphic>(rt)->offGraphic = offImage;  // finds the toggle beside it
  rt->gameObject().SetActive(true);
  EXPECT_TRUE(offPicture->gameObject().activeSelf());
  world.Step();
  Tap(Centre(rt));
  EXPECT_TRUE(toggle->isOn());
  EXPECT_FALSE(offPicture->gameObject().activeSelf());
  Tap(Centre(rt));
  EXPECT_TRUE(offPicture->gameObject().activeSelf());
}

TEST_F(Widgets, AnInvisibleTouchableMakesAnInvisibleButton) {
  // a touchable takes touches across its rectangle even where a group above stops ray-casts
  RectTransform* rt = At("Skip", 0.f, 0.f);
  rt->gameObject().AddComponent<WidgetGroup>()->blocksRaycasts = false;
  With<UITouchable>(rt);
  int clicks = 0;
  With<Button>(rt)->onClick.AddListener([&] { ++clicks; });
  world.Step();
  Tap(Centre(rt));
  Tap(Screen(150.f, 0.f));  // outside
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ATextWrapperWritesEveryWidgetItFoundOrOnlyTheAuthoredOnes) {
  RectTransform* title = At("Title", 0.f, 0.f);
  title->gameObject().SetActive(false);
  auto* main = With<Text>(title);
  auto* rich = With<RichText>(Element("Rich", title));
  auto* hiddenChild = With<Text>(Element("Hidden", title));
  hiddenChild->gameObject().SetActive(false);
  auto* wrapper = With<TextWrapper>(title);
  title->gameObject().SetActive(true);
  wrapper->SetText("CASE CLOSED!");
  EXPECT_EQ(wrapper->text(), "CASE CLOSED!");
  EXPECT_EQ(main->text(), "CASE CLOSED!");
  EXPECT_EQ(rich->text(), "CASE CLOSED!");
  EXPECT_EQ(hiddenChild->text(), "") << "found among active descendants only";

  RectTransform* score = At("Score", 0.f, 300.f);
  score->gameObject().SetActive(false);
  auto* authored = With<Text>(score);
  auto* other = With<Text>(Element("Other", score));
  auto* fixed = With<TextWrapper>(score);
  fixed->autoFind = false;
  fixed->uiTexts = {Ref<Text>(other)};
  score->gameObject().SetActive(true);
  fixed->SetText("120");
  EXPECT_EQ(other->text(), "120");
  EXPECT_EQ(authored->text(), "");
}

TEST_F(Widgets, TheBestScorePanelIsPlacedAndShowsItsScoreWithoutCounting) {
  RectTransform* rt = At("Best", 0.f, 0.f);
  rt->gameObject().SetActive(false);
  auto* label = With<Text>(rt);
  auto* counter = With<Nerak::Toolkit::UI::UIIncrementableCounter>(rt);
  counter->text = With<TextWrapper>(rt);
  auto* panel = With<UIBestScorePanel>(rt);
  panel->scoreCounter = counter;
  rt->gameObject().SetActive(true);
  panel->Setup(Vector3(100.f, 200.f, 0.f), 4210);
  EXPECT_EQ(label->text(), "4210");
  EXPECT_EQ(counter->targetValue, 4210);
  EXPECT_EQ(rt->transform().position(), Vector3(100.f, 200.f, 0.f));
}

}  // namespace
