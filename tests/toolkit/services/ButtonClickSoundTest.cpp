// Click sounds hooked onto widgets by ButtonClickSound.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "toolkit/services/ButtonClickSound.h"
#include "toolkit/services/ButtonSoundsController.h"

using namespace engine;

namespace {

struct FakeButton : Component, Nerak::Toolkit::IClickEventSource {
  Event<> onClick;
  Event<>& ClickEvent() override { return onClick; }
};
struct FakeToggle : Component, Nerak::Toolkit::IValueChangedEventSource {
  Event<bool> onValueChanged;
  Event<bool>& ValueChangedEvent() override { return onValueChanged; }
};

TEST(ButtonClickSoundTest, ButtonsAndTogglesClickThroughTheController) {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  auto* button = world.CreateGameObject("Button");
  auto* b = button->AddComponent<FakeButton>();
  button->AddComponent<ButtonClickSound>();
  world.Step();
  b->onClick.Invoke();  // no controller when the widget started: nothing hooked
  EXPECT_EQ(world.FindObject("SFX_click"), nullptr);

  auto* sounds = world.CreateGameObject("Sounds");
  sounds->SetActive(false);
  auto* controller = sounds->AddComponent<ButtonSoundsController>();
  PcmData pcm;
  pcm.samples.assign(2205, 0.2f);
  controller->clickSound.clip = AudioClip::Create("click", std::move(pcm));
  sounds->SetActive(true);
  auto* toggle = world.CreateGameObject("Toggle");
  auto* t = toggle->AddComponent<FakeToggle>();
  toggle->AddComponent<ButtonClickSound>();
  auto* button2 = world.CreateGameObject("Button2");
  auto* b2 = button2->AddComponent<FakeButton>();
  button2->AddComponent<ButtonClickSound>();
  world.Step();
  t->onValueChanged.Invoke(true);
  b2->onClick.Invoke();
  ASSERT_EQ(sounds->transform().childCount(), 2u);
  EXPECT_EQ(sounds->transform().GetChild(0)->gameObject().name, "SFX_click");
  EXPECT_EQ(sounds->transform().GetChild(1)->gameObject().name, "SFX_click");
}

}  // namespace
