// Content loading: references resolved inside a file, and bad content refused with one error that
// names the file and the place, leaving nothing half-built in the world.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/JsonText.h"
#include "engine/Physics.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "tests/engine/RefusedContent.h"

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
  const RefusedFile cases[] = {
      {"templates/malformed.json",
       "templates/malformed.json: line 3, column 57: malformed JSON: syntax error while parsing object key - "
       "unexpected '}'; expected string literal"},
      {"templates/unknown_type.json",
       "templates/unknown_type.json: Root.children[0].Child.components[0]: unknown component type \"NoSuchThing\""},
      {"templates/unknown_field.json",
       "templates/unknown_field.json: Root.components[0].(BoxCollider): unknown field \"sise\" for BoxCollider "
       "(did you mean size? fields: isTrigger, center, size)"},
      {"templates/misspelt_type.json",
       "templates/misspelt_type.json: Root.components[0]: unknown component type \"SphereColider\" (did you mean "
       "SphereCollider?)"},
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
      // a float field given more than a float holds: an error, not an infinity
      {"templates/huge_number.json",
       "templates/huge_number.json: Root.children[0].Ball.components[0].(SphereCollider).radius: number out of range"},
  };
  ExpectEachTemplateRefused(world, cases);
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

// A definition asset that names another of its kind.
class ChainLink : public Asset {
 public:
  std::shared_ptr<const ChainLink> next;
  template <class V> void VisitFields(V& v) { v("next", next); }
};
ENGINE_ASSET(ChainLink);

// Nesting as deep as any reader allows still builds (the builder recurses once per level of
// children); one level of JSON more is refused with the file and the place.
TEST(ContentDepth, ChainsOfChildrenAndOfFilesBuildUpToTheirLimitsAndAreRefusedBeyond) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cd-content-XXXXXX").string();
  std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "templates");
  auto chain = [](int levels) {
    std::string j = "{\"name\": \"Leaf\"}";
    for (int i = 0; i < levels; ++i) j = "{\"name\": \"N\", \"children\": [" + j + "]}";
    return j;
  };
  // each level of children is two levels of JSON (the object and its list)
  const int deepest = static_cast<int>((kMaxJsonDepth - 1) / 2);
  std::ofstream(root / "templates/deep_ok.json") << chain(deepest);
  std::ofstream(root / "templates/too_deep.json") << chain(deepest + 1);
  // a chain of files, each an instance of the next: as deep a recursion, one file at a time
  for (size_t i = 0; i <= kMaxFileNesting; ++i)
    std::ofstream(root / ("templates/link" + std::to_string(i) + ".json"))
        << (i == kMaxFileNesting ? std::string("{\"name\": \"End\"}")
                                 : "{\"instance\": \"templates/link" + std::to_string(i + 1) + ".json\"}");
  for (size_t i = 0; i <= kMaxFileNesting; ++i)
    std::ofstream(root / ("asset" + std::to_string(i) + ".json"))
        << (i == kMaxFileNesting ? std::string("{\"type\": \"ChainLink\"}")
                                 : "{\"type\": \"ChainLink\", \"next\": {\"asset\": \"asset" + std::to_string(i + 1) + ".json\"}}");
  {
    Content content(root);
    EXPECT_THROW(content.LoadAsset<ChainLink>("asset0.json"), AuthoringError);
    EXPECT_NE(content.LoadAsset<ChainLink>("asset1.json"), nullptr);
  }
  {
    World world{std::make_unique<HeadlessPlatform>(), std::make_shared<Content>(root)};
    World::Scope scope{world};
    GameObject* r = world.templates().Load("templates/deep_ok.json");
    int depth = 0;
    for (Transform* t = &r->transform(); t->childCount() > 0; t = t->GetChild(0)) ++depth;
    EXPECT_EQ(depth, deepest);
    try {
      world.templates().Load("templates/too_deep.json");
      ADD_FAILURE() << "loaded";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("templates/too_deep.json: line 1, column ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find("nested deeper than 256 levels"), std::string::npos) << e.what();
    }
    try {
      world.templates().Load("templates/link0.json");
      ADD_FAILURE() << "loaded";
    } catch (const AuthoringError& e) {
      EXPECT_NE(std::string(e.what()).find("more than 32 files deep"), std::string::npos) << e.what();
    }
    EXPECT_NE(world.templates().Load("templates/link1.json"), nullptr);  // one file shorter: built
  }
  std::filesystem::remove_all(root);
}

// Reading ahead for a scene takes what it names, what that names in turn (through cycles, broken
// and missing files), and nothing else; the files read are then served with the folder gone.
TEST(ContentReadAhead, ReadsWhatASceneNamesTransitivelyAndStopsWhenAsked) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cd-readahead-XXXXXX").string();
  std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "templates");
  std::filesystem::create_directories(root / "scenes");
  const std::pair<const char*, const char*> files[] = {
      {"scenes/s.json", R"({"objects": [{"instance": "templates/a.json"}], "title": "not a file"})"},
      {"templates/a.json",
       R"({"name": "A", "children": [{"instance": "templates/b.json"}, {"instance": "templates/broken.json"}]})"},
      {"templates/b.json",
       R"({"name": "B", "back": "templates/a.json", "gone": "models/missing.gltf#Mesh", "link": "asset1.json"})"},
      {"templates/broken.json", R"({"name": )"},
      {"templates/other.json", R"({"name": "Other"})"},
      {"asset1.json", R"({"type": "ChainLink", "next": {"asset": "asset2.json"}})"},
      {"asset2.json", R"({"type": "ChainLink"})"},
  };
  for (const auto& [path, text] : files) std::ofstream(root / path) << text;
  Content content(root);
  content.PreloadNamed("scenes/s.json");
  Content stopped(root);
  std::atomic<bool> stop{true};
  stopped.Preload(&stop);
  std::filesystem::remove_all(root);

  for (const char* read : {"scenes/s.json", "templates/a.json", "templates/b.json"})
    EXPECT_NO_THROW(content.LoadJson(read)) << read;
  auto link = content.LoadAsset<ChainLink>("asset1.json");
  ASSERT_NE(link, nullptr);
  EXPECT_NE(link->next, nullptr);
  EXPECT_THROW(content.LoadJson("templates/other.json"), AuthoringError);
  EXPECT_THROW(content.LoadJson("templates/broken.json"), AuthoringError);  // left for its real load to report
  EXPECT_THROW(stopped.LoadJson("scenes/s.json"), AuthoringError);
}

// A folder's files by extension, as names from the content root however the root is written.
TEST(ContentListFiles, NamesFilesFromTheRootWhateverItsSpelling) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cd-list-XXXXXX").string();
  std::filesystem::path root = ::mkdtemp(pattern.data());
  std::filesystem::create_directories(root / "ui/icons");
  for (const char* f : {"ui/b.png", "ui/icons/a.png", "ui/notes.txt", "top.png"}) std::ofstream(root / f) << "x";
  const std::vector<std::string> all{"top.png", "ui/b.png", "ui/icons/a.png"};
  const std::vector<std::string> ui{"ui/b.png", "ui/icons/a.png"};
  for (const std::filesystem::path& spelling : {root, root / "", root / "ui/..", root / "." / ""}) {
    Content content(spelling);
    EXPECT_EQ(content.ListFiles("", ".png"), all) << spelling;
    EXPECT_EQ(content.ListFiles("ui", ".png"), ui) << spelling;
    EXPECT_EQ(content.ListFiles("ui/", ".png"), ui) << spelling;
    EXPECT_TRUE(content.ListFiles("missing", ".png").empty()) << spelling;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
