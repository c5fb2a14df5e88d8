// The sketch of the culprit and the character component under it: delayed updates after each clue,
// the normal look once every clue is known, and the game-over alternation.
#include "game/core/CoreControllerFixture.h"

#include "game/suspects/SketchScene.h"

namespace {

using Sketch = CoreGameFixture;

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}
std::vector<std::string> Shown(const CharacterDescription& c) {
  std::vector<std::string> out;
  for (auto& d : c.descriptionInstanceList)
    if (d.toActivate->activeSelf()) out.push_back(d.name);
  return Sorted(out);
}
std::vector<std::string> First(const std::vector<std::string>& v, size_t n) {
  return std::vector<std::string>(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size())));
}

struct SketchFixture : Sketch {
  SketchScene* sketch = nullptr;
  CharacterDescription* Instance() const { return sketch->instanceSketch.get(); }
  bool SketchLook() const { return Instance()->sketchModel->activeSelf() && !Instance()->baseModel->activeSelf(); }
  const CharacterDescription::Definition& Culprit() const { return *core->guiltyDefinition; }
  // One clue pickup and its hint, if it completes one (six per hint in the fixture level).
  void Pickups(int n) {
    for (int i = 0; i < n; ++i) core->DidGetClue(nullptr);
  }
  SketchFixture() {
    sketch = world.FindFirst<SketchScene>();
    Level().percentOfPickupsForPerfect = 75.f;
    core->Warmup(0);
    core->Go();
  }
};

TEST_F(SketchFixture, StartsAsASketchWithoutTraits) {
  ASSERT_TRUE(Instance());
  EXPECT_EQ(Instance()->transform().parent(), sketch->sketchContainer.get());
  EXPECT_EQ(Instance()->descriptionInstanceList.size(), 19u);
  EXPECT_EQ(Instance()->transform().localPosition(), engine::Vector3(0.f));
  EXPECT_TRUE(SketchLook());
  EXPECT_TRUE(Instance()->anim->GetBool("IsSketch"));
  EXPECT_TRUE(Shown(*Instance()).empty());
  EXPECT_EQ(sketch->transform().localScale(), engine::Vector3(-1.f, 1.f, 1.f));
  EXPECT_EQ(sketch->sketchContainer->childCount(), 1u);
}

TEST_F(SketchFixture, EachClueUpdatesAfterTheDelayWithTheCountItSaw) {
  Pickups(6);  // the sixth reveals the first clue
  world.RunSeconds(0.25f);
  EXPECT_TRUE(Shown(*Instance()).empty()) << "not before the delay";
  world.RunSeconds(0.1f);
  EXPECT_EQ(Shown(*Instance()), Sorted(First(Culprit().clueList, 1)));
  Pickups(1);  // no reveal: an update that shows the same set
  world.RunSeconds(0.35f);
  EXPECT_EQ(Shown(*Instance()), Sorted(First(Culprit().clueList, 1)));
  EXPECT_TRUE(SketchLook());

  Pickups(5 + 6 * 3);  // every clue found: the normal look with the clues only
  world.RunSeconds(0.35f);
  EXPECT_FALSE(SketchLook());
  EXPECT_EQ(Shown(*Instance()), Sorted(Culprit().clueList));
  const auto shown = Shown(*Instance());
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "LightSkin") + std::count(shown.begin(), shown.end(), "DarkSkin"), 0)
      << "non-clue traits stay hidden while hints are revealed";
}

TEST_F(SketchFixture, GameOverAlternatesFoundCluesWithTheWholeAppearance) {
  for (int hints : {0, 2}) {
    SCOPED_TRACE(hints);
    if (hints) {
      core->Warmup(0);
      core->Go();
      Pickups(12);
    }
    core->GameOver();
    const auto found = Sorted(First(Culprit().clueList, static_cast<size_t>(hints)));
    const auto whole = Sorted(Culprit().activeDescription);
    EXPECT_EQ(Shown(*Instance()), found);
    world.RunSeconds(0.7f);
    EXPECT_EQ(Shown(*Instance()), whole);
    world.RunSeconds(0.66f);
    EXPECT_EQ(Shown(*Instance()), found);
  }
}

TEST_F(SketchFixture, ANewGameCancelsPendingUpdates) {
  Pickups(6);
  core->Warmup(0);
  core->Go();
  world.RunSeconds(0.5f);
  EXPECT_TRUE(Shown(*Instance()).empty());
  EXPECT_EQ(sketch->sketchContainer->childCount(), 1u) << "the previous sketch went back to its pool";
}

// The character component on its own: traits by name, and the alternation's restart and end.
TEST_F(Sketch, CharacterShowsTraitsByNameAndAlternatesFiftyTimes) {
  engine::GameObject* go = world.CreateGameObject("Character", &world.FindFirst<CoreDefProvider>()->transform());
  go->SetActive(false);
  auto* c = go->AddComponent<CharacterDescription>();
  auto trait = [&](const char* name) {
    engine::GameObject* t = world.CreateGameObject(name, &go->transform());
    c->descriptionInstanceList.push_back({name, t});
    return t;
  };
  engine::GameObject* hat1 = trait("Hat");
  engine::GameObject* hat2 = trait("Hat");
  engine::GameObject* scarf = trait("Scarf");
  go->SetActive(true);
  c->SetActiveDescriptions({"Hat", "Unknown"});
  EXPECT_TRUE(hat1->activeSelf());
  EXPECT_TRUE(hat2->activeSelf());
  EXPECT_FALSE(scarf->activeSelf());
  c->SetSketchMode(true);  // no models: nothing happens

  c->SetAlternatingDescriptions({"Scarf"}, {"Hat"});
  world.RunSeconds(0.4f);
  c->SetAlternatingDescriptions({"Scarf"}, {"Hat"});  // restarts from the first set
  EXPECT_TRUE(scarf->activeSelf());
  world.RunSeconds(0.4f);
  EXPECT_TRUE(scarf->activeSelf());
  world.RunSeconds(0.4f);
  EXPECT_TRUE(hat1->activeSelf());
  world.RunSeconds(0.66f * 100.f);
  EXPECT_EQ(world.routineCount(), 0u) << "fifty cycles, then it ends";
  EXPECT_TRUE(hat1->activeSelf());
  EXPECT_FALSE(scarf->activeSelf());
}

}  // namespace
