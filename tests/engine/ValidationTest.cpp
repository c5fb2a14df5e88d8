// Content checks declared by a type beside its fields are found when it registers, inherited
// by types derived from it, and report at the place of the object that carries them.
#include <gtest/gtest.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"

using namespace engine;

namespace {

class Fussy : public Component {
 public:
  int count = 0;
  template <class V> void VisitFields(V& v) { v("count", count); }
  // Not marked as an override: the test reaches it through the validateComponent pointer in the
  // type's registry entry.
  void Validate(Validation& v) const {
    if (count < 0) v.Problem("count is negative; give it 0 or more");
  }
};
ENGINE_COMPONENT(Fussy);
class FussyToo : public Fussy {};  // no checks of its own: its base's hold
ENGINE_COMPONENT(FussyToo);

// Collects reports as text instead of acting on them. Problem() supplies only the message; the
// file and place come from the last call to At.
struct Recorder final : Validation {
  std::vector<std::string> reports;
  void Report(const std::string& file, const std::string& place, const std::string& what) override {
    reports.push_back(file + ": " + place + ": " + what);
  }
  GameObject* Template(const std::string&) override { return nullptr; }
  Content& content() override { throw AuthoringError("no content here"); }
  const std::vector<std::pair<std::string, const Asset*>>& AllAssets() override { return none; }
  // AllAssets returns a reference, so the empty list has to be a member that outlives the call.
  std::vector<std::pair<std::string, const Asset*>> none;
  // Must be called before a check runs, since it sets the place that later reports carry. For the
  // child below the path is "Level/Gate".
  void At(const std::string& file, const GameObject& go) {
    file_ = file;
    place_ = PathOf(go);
  }
};

TEST(Validation, ChecksAreFoundWithTheTypeAndReportAtTheirObject) {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* root = world.CreateGameObject("Level");
  GameObject* child = world.CreateGameObject("Gate", &root->transform());
  auto* fussy = child->AddComponent<FussyToo>();
  const TypeInfo* type = TypeRegistry::FindByName("FussyToo");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->validateComponent, nullptr);
  // A type without checks has a null pointer here, so callers must test it before calling.
  EXPECT_EQ(TypeRegistry::FindByName("Transform")->validateComponent, nullptr);
  Recorder r;
  r.At("templates/level.json", *child);
  type->validateComponent(*fussy, r);
  // A count of 0 is the lowest value accepted; the -1 set next is the first that is reported.
  EXPECT_TRUE(r.reports.empty());
  fussy->count = -1;
  type->validateComponent(*fussy, r);
  EXPECT_EQ(r.reports, std::vector<std::string>{"templates/level.json: Level/Gate: count is negative; give it 0 or more"});
}

}  // namespace
