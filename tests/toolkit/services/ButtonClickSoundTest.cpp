// Click sounds hooked onto real buttons and toggles by ButtonClickSound, pressed with the finger.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "toolkit/services/ButtonClickSound.h"
#include "toolkit/services/ButtonSoundsController.h"

using namespace engine;

namespace {

struct ClickFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 400, .screenHeight = 400})};
  World::Scope scope{world};
  GameObject* canvas = nullptr;
  ClickFixture() {
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
  }
  // A 100-pixel square widget centred at x.
  template <class W>
  W* Widget(const char* name, float x) {
    GameObject* go = world.CreateGameObject(name, &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(Vector2(0.f), Vector2(0.f));
    rt->SetAnchoredPosition(Vector2(x, 200.f));
    go->AddComponent<Image>();
    W* w = go->AddComponent<W>();
    go->AddComponent<ButtonClickSound>();
    return w;
  }
  void Tap(float x) {
    world.platformAs<HeadlessPlatform>().TouchDown(Vector2(x, 200.f));
    world.Step();
    world.platformAs<HeadlessPlatform>().TouchUp();
    world.Step();
  }
};

TEST_F(ClickFixture, ButtonsAndTogglesClickThroughTheController) {
  Widget<Button>("Early", 60.f);
  world.Step();
  Tap(60.f);  // no controller when the widget started: nothing hooked, nothing plays

  auto* sounds = world.CreateGameObject("Sounds");
  sounds->SetActive(false);
  auto* controller = sounds->AddComponent<ButtonSoundsController>();
  PcmData pcm;
  pcm.samples.assign(44100, 0.2f);  // a second: still playing when counted
  controller->clickSound.clip = AudioClip::Create("click", std::move(pcm));
  sounds->SetActive(true);
  Toggle* sound = Widget<Toggle>("Sound", 200.f);
  Button* play = Widget<Button>("Play", 340.f);
  world.Step();
  EXPECT_EQ(sounds->transform().childCount(), 0u);
  Tap(200.f);
  EXPECT_FALSE(sound->isOn());
  Tap(340.f);
  ASSERT_EQ(sounds->transform().childCount(), 2u);
  EXPECT_EQ(sounds->transform().GetChild(0)->gameObject().name, "SFX_click");
  EXPECT_EQ(sounds->transform().GetChild(1)->gameObject().name, "SFX_click");
  // a button that is not interactable does not click, and makes no sound either
  play->SetInteractable(false);
  Tap(340.f);
  Tap(60.f);
  EXPECT_EQ(sounds->transform().childCount(), 2u);
}

}  // namespace
