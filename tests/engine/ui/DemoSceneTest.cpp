// The interface demo scene from content, used as a player would through the headless finger:
// toggles, the password field, the scrolling list, and what a frame of it draws.
#include "tests/engine/ui/UiFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace uitest {
namespace {

struct DemoFixture : UiFixture {
  DemoFixture() {
    world.LoadScene("scenes/ui_demo.json");
    world.Step();
  }
  RectTransform* At(const char* path) { return RectTransform::Of(*world.FindObject(path)); }
};

TEST_F(DemoFixture, TheDemoWorksUnderTheFinger) {
  auto* sound = world.FindObject("UI/Safe/Card/Sound/Switch")->GetComponent<Toggle>();
  ASSERT_TRUE(sound->isOn());
  Tap(Centre(At("UI/Safe/Card/Sound/Switch")));
  EXPECT_FALSE(sound->isOn());
  auto* field = world.FindObject("UI/Safe/Card/Password")->GetComponent<InputField>();
  Tap(Centre(At("UI/Safe/Card/Password")));
  ASSERT_TRUE(field->isFocused());
  platform().TypeText("qeft");
  world.Step();
  EXPECT_EQ(field->text(), "qeft");
  EXPECT_EQ(world.FindObject("UI/Safe/Card/Password/Text")->GetComponent<Text>()->text(), "****");
  // the list scrolls under a drag that starts on a row
  RectTransform* content = At("UI/Safe/List/Content");
  EXPECT_NEAR(content->rect().height, 20 + 20 * 110 + 19 * 14 + 20, 0.01f) << "it grew to hold its rows";
  Vector2 start = Centre(At("UI/Safe/List/Content/Row2"));
  platform().TouchDown(start);
  world.Step();
  for (int i = 1; i <= 6; ++i) {
    platform().TouchMove(start + Vector2(0.f, 15.f * static_cast<float>(i)));
    world.Step();
  }
  EXPECT_NEAR(content->anchoredPosition().y, 180.f, 1.f) << "90 pixels at half scale";
  platform().TouchUp();
  world.Step();
  EXPECT_FALSE(field->isFocused()) << "the press elsewhere ended the editing";
}

TEST_F(DemoFixture, AFrameOfTheDemoDrawsInAFewBatches) {
  UiDrawList list;
  UiSystem::Of(world).BuildDrawList(list);
  EXPECT_LE(list.batches.size(), 8u);
  EXPECT_GT(list.vertices.size(), 100u);
}

}  // namespace
}  // namespace uitest
