// The debug panel's corner control built in code: a long press opens the panel as it stands
// (locked, with its prompt), and whether the corner shows when the panel is closed.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/WidgetGroup.h"
#include "toolkit/ui/UIDebugToggle.h"
#include "toolkit/ui/UIHoldButton.h"

namespace {

using namespace engine;
using Nerak::Toolkit::UI::UIDebugToggle;
using Nerak::Toolkit::UI::UIHoldButton;

// Builds a debug toggle in code, with its panels, corner group, hold button and password field,
// then checks which objects are active and how opaque the corner is. Make wires the toggle while
// its object is inactive and activates it last, so its start-up code finds every reference set.
// The tests then act through the hold button's timer, the password field or a direct click call,
// and read the results from the shared scene objects.
struct DebugToggleFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  // These initializers run in declaration order and create their objects in the world, so they
  // must stay below it and its scope.
  GameObject* open = world.CreateGameObject("Open");
  GameObject* locked = world.CreateGameObject("Protected");
  GameObject* prompt = world.CreateGameObject("Prompt");
  WidgetGroup* corner = world.CreateGameObject("Corner")->AddComponent<WidgetGroup>();
  UIHoldButton* hold = world.CreateGameObject("Hold")->AddComponent<UIHoldButton>();
  InputField* field = world.CreateGameObject("Field")->AddComponent<InputField>();
  UIDebugToggle* toggle = nullptr;

  UIDebugToggle* Make(bool forceHide) {
    GameObject* go = world.CreateGameObject("Debug");
    go->SetActive(false);
    toggle = go->AddComponent<UIDebugToggle>();
    toggle->debugToggle = corner;
    toggle->nonLockedPanel = open;
    toggle->lockedPanel = locked;
    toggle->passwordPanel = prompt;
    toggle->holdUnlockButton = hold;
    toggle->passInput = field;
    toggle->password = "secret";
    toggle->forceUnlockHideToggle = forceHide;
    // One second is the length the long-press test has to exceed.
    hold->holdDuration = 1.f;
    go->SetActive(true);
    return toggle;
  }
};

TEST_F(DebugToggleFixture, ALongPressOpensThePanelLockedAsItIs) {
  Make(false);
  EXPECT_FALSE(open->activeSelf());
  EXPECT_EQ(corner->alpha, 0.f);
  hold->holdTime = 0.f;  // pressed at the start
  // Runs 1.1 s against a hold of 1 s, so the press completes with a little to spare.
  world.RunSeconds(1.1f);
  EXPECT_TRUE(toggle->isVisible);
  EXPECT_TRUE(open->activeSelf());
  EXPECT_TRUE(prompt->activeSelf()) << "the long press does not unlock";
  EXPECT_FALSE(locked->activeSelf());
  EXPECT_TRUE(toggle->passwordLocked);
}

TEST_F(DebugToggleFixture, AnUnlockedCornerStaysVisibleUnlessToldToHide) {
  // Both passes share one world and the same panels, with a new toggle each time. The first pass
  // leaves the corner at alpha 1, so the 0 expected in the second cannot be a leftover from it.
  for (bool forceHide : {false, true}) {
    Make(forceHide);
    // Matches the password set in Make, so the submit unlocks the panel.
    field->SetText("secret");
    toggle->SubmitPassword();
    EXPECT_TRUE(locked->activeSelf());
    toggle->ToggleClicked();
    EXPECT_FALSE(open->activeSelf());
    EXPECT_EQ(corner->alpha, forceHide ? 0.f : 1.f) << "forceUnlockHideToggle " << forceHide;
  }
}

}  // namespace
