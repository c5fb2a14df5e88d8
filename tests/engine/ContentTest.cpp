// Content loading: references resolved inside a file, and bad content refused with one error that
// names the file and the place, leaving nothing half-built in the world.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Physics.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using namespace engine;

namespace {

class Linker : public Component {
 public:
  Ref<Collider> target;
  template <class V> void VisitFields(V& v) { v("target", target); }
};
ENGINE_COMPONENT(Linker);

struct ContentFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>(),
              std::make_shared<Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data")};
  World::Scope scope{world};
};

TEST_F(ContentFixture, SceneReferencesReachIntoInstances) {
  auto roots = world.LoadScene("scenes/good.json");
  ASSERT_EQ(roots.size(), 2u);
  auto* link = roots[1]->GetComponent<Linker>();
  ASSERT_TRUE(link->target);
  EXPECT_EQ(&link->target->gameObject(), world.FindObject("Level/Door/Arm/Hand"));
  EXPECT_TRUE(link->target->isTrigger);
  EXPECT_EQ(world.physics().colliderCount(), 1u);  // the template's own collider stays inert
}

TEST_F(ContentFixture, BadContentIsRefusedWithFileAndPlace) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"templates/malformed.json", "templates/malformed.json: line 3, column 57: malformed JSON"},
      {"templates/unknown_type.json",
       "templates/unknown_type.json: Root.children[0].Child.components[0]: unknown component type \"NoSuchThing\""},
      {"templates/unknown_field.json",
       "templates/unknown_field.json: Root.components[0].(BoxCollider): unknown field \"sise\" for BoxCollider "
       "(fields: isTrigger, center, size)"},
      {"templates/wrong_type.json",
       "templates/wrong_type.json: Root.children[0].Ball.components[0].(SphereCollider).radius: expected a number, "
       "found a text"},
      {"templates/dangling_ref.json",
       "templates/dangling_ref.json: Root.components[0].(Linker).target: reference to \"Arm/Hand\", which names no "
       "object of this file"},
      {"templates/bad_instance.json",
       "templates/bad_instance.json: Holder.children[0].instance: template \"templates/wrong_type.json\" cannot be "
       "loaded: templates/wrong_type.json: Root.children[0].Ball.components[0].(SphereCollider).radius: expected a "
       "number, found a text"},
      {"templates/missing.json", "templates/missing.json: file not found in "},
  };
  size_t before = world.liveObjectCount();
  for (const Case& c : cases) {
    try {
      world.templates().Load(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_EQ(world.liveObjectCount(), before) << c.file;
  }
}

TEST_F(ContentFixture, AFailingSceneLeavesNothingBehind) {
  size_t before = world.liveObjectCount();
  try {
    world.LoadScene("scenes/bad_late.json");
    ADD_FAILURE() << "loaded";
  } catch (const AuthoringError& e) {
    EXPECT_EQ(std::string(e.what()),
              "scenes/bad_late.json: objects[1].Player.components[0].(Linker).target: reference to \"Level/Ceiling\", "
              "which names no object of this file");
  }
  EXPECT_TRUE(world.roots().empty());
  EXPECT_EQ(world.physics().colliderCount(), 0u);
  // the template instanced on the way stays loaded (it is sound); nothing else is left
  world.templates().Clear();
  EXPECT_EQ(world.liveObjectCount(), before);
}

}  // namespace
