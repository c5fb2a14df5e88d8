// Suggestions for names that were not found, and errors that say how to mend the call: an
// unregistered component type, a world that is not current.
#include <gtest/gtest.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Names.h"
#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Checks the wording of help given when a name or a current world is missing. Suggestions are
// compared as whole strings, so punctuation and the order of names count. The two error tests
// provoke an exception and read its text; the clone test needs a current world, the last one needs
// none.
TEST(Names, TheNearestKnownNamesAreSuggested) {
  const std::vector<std::string> types = {"BadPickup", "GoodPickup", "Player", "BoxCollider", "SphereCollider"};
  const std::vector<std::string> options = {"--levels", "--seed", "--jobs", "--data-dir", "--json"};
  struct Case {
    const char* wanted;
    // A reference, so the vectors above must outlive the table.
    const std::vector<std::string>& known;
    const char* suggestion;
  };
  const Case cases[] = {
      {"BadPikup", types, "did you mean BadPickup?"},
      {"Pickup", types, "did you mean BadPickup or GoodPickup?"},  // a part of the name
      {"boxcollider", types, "did you mean BoxCollider?"},         // case
      {"SphereColider", types, "did you mean SphereCollider?"},
      {"Zebra", types, ""},
      {"", types, ""},
      {"--levles", options, "did you mean --levels?"},  // letters swapped
      {"--job", options, "did you mean --jobs?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Suggest(c.wanted, c.known), c.suggestion) << c.wanted;
  EXPECT_EQ(DidYouMean("Zebra", types), "");
  // The result begins with a space and lists the known names in their given order, whatever the
  // suggestion.
  EXPECT_EQ(DidYouMeanAmong("--levles", options, "options"),
            " (did you mean --levels? options: --levels, --seed, --jobs, --data-dir, --json)");
}

// Known to the compiler only: neither registered nor clonable.
class Unlisted : public Component {};

TEST(Names, AnUnregisteredComponentSaysHowToRegisterIt) {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* go = world.CreateGameObject("Holder");
  // Adding the type works without registration; it stays outside the try because only cloning
  // should throw.
  go->AddComponent<Unlisted>();
  try {
    world.Instantiate(*go);
    // Reached only when nothing was thrown, which would otherwise pass unnoticed.
    ADD_FAILURE() << "cloned";
  } catch (const AuthoringError& e) {
    EXPECT_STREQ(e.what(),
                 "cannot clone Holder: its component Unlisted (not registered: register it with "
                 "ENGINE_COMPONENT(Unlisted) in its source file) has no factory to copy it with");
  }
  // typeid names vary by compiler; the bare class name is expected.
  EXPECT_EQ(CompilerTypeName(typeid(Rigidbody).name()), "Rigidbody");
}

TEST(Names, UsingNoWorldSaysHowToMakeOneCurrent) {
  // A scope left open by an earlier test would spoil this one, so stop here.
  ASSERT_EQ(World::Current(), nullptr);
  try {
    CurrentWorld();
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    // Searches for the advice alone, leaving the rest of the message free to change.
    EXPECT_NE(std::string(e.what()).find("make one current for a scope with engine::World::Scope scope(world)"),
              std::string::npos)
        << e.what();
  }
}

}  // namespace
