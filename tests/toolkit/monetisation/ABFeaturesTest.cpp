// Cohort draws, the stored cohort, feature answers and their cache.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "toolkit/monetisation/ABCohortProvider.h"
#include "toolkit/monetisation/ABFeaturesController.h"

using namespace Nerak::Toolkit::ABTests;
using engine::LogLevel;

namespace {

// Checks how a player is assigned to a test cohort and how that cohort decides which features are
// on. The provider asks a delegate for the saved cohort, draws one when it is empty and passes the
// new one to a second delegate; the features controller then asks the provider and caches its
// answer by feature id. Setup has to supply both delegates before the provider is used. Two caches
// matter when a cohort changes: the provider's current cohort and the controller's answers.
std::shared_ptr<ABCohortsDef> CohortsAB(float chance) {
  auto d = std::make_shared<ABCohortsDef>();
  d->cohortPercentageChance = chance;
  d->cohorts = {"A", "B"};
  return d;
}

TEST(ABCohortTest, DrawsAtTheBounds) {
  auto def = CohortsAB(0.25f);
  struct Case {
    double roll;
    const char* cohort;
  };
  // With a chance of 0.25 the shares lie end to end: Control up to 0.25, A up to 0.5, B up to
  // 0.75, and no cohort above that. An upper bound belongs to its own share, so 0.25 is still
  // Control and the next double is already A.
  const Case cases[] = {{0.0, "Control"}, {0.25, "Control"}, {std::nextafter(0.25, 1.0), "A"}, {0.5, "A"},
                        {0.5000001, "B"}, {0.75, "B"},       {0.7500001, ""},                  {0.9999, ""}};
  for (const auto& c : cases) EXPECT_EQ(ToolkitABCohortProvider::CohortForRoll(c.roll, def.get()), c.cohort) << c.roll;
  EXPECT_EQ(ToolkitABCohortProvider::GetAvailableCohorts(def.get()), (std::vector<std::string>{"Control", "A", "B"}));

  // the draw itself: one roll of the generator, logged
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  engine::LogCapture cap;
  // Two generators with the same seed give the same first roll, so b predicts what a will draw
  // without a fixed number in the test.
  engine::Random a(42), b(42);
  const std::string drawn = ToolkitABCohortProvider::DrawRandomCohort(a, def.get());
  EXPECT_EQ(drawn, ToolkitABCohortProvider::CohortForRoll(b.NextDouble(), def.get()));
  EXPECT_EQ(cap.Messages(LogLevel::Info), std::vector<std::string>{"Draw cohort result : " + drawn});
}

struct ProviderFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  ToolkitABCohortProvider* provider = nullptr;
  std::string stored;
  // Optional entries keep a cleared cohort apart from an empty string, a difference that is lost
  // in the stored text.
  std::vector<std::optional<std::string>> saves;
  ProviderFixture() {
    world.logger().console = false;
    provider = world.CreateGameObject("AB")->AddComponent<ToolkitABCohortProvider>();
    provider->cohortsDef = CohortsAB(1.f / 3.f);  // every draw finds a cohort
  }
  void SetupStore() {
    provider->Setup([this] { return stored; },
                    [this](const std::optional<std::string>& c) {
                      saves.push_back(c);
                      stored = c.value_or("");
                    });
  }
};

TEST_F(ProviderFixture, StoredCohortIsReadOnceAndAnEmptyOneIsDrawnAndStored) {
  stored = "B";
  SetupStore();
  engine::LogCapture cap;
  EXPECT_EQ(provider->GetPlayerCohort(), "B");
  // Changing the store without a new Setup shows that the second answer comes from the provider's
  // memory.
  stored = "A";  // read once per run
  EXPECT_EQ(provider->GetPlayerCohort(), "B");
  EXPECT_EQ(cap.Messages(LogLevel::Info), std::vector<std::string>{"Saved cohort was : B"});
  EXPECT_TRUE(saves.empty());

  stored = "";
  SetupStore();  // forgets the run's cohort
  cap.Clear();
  const std::string drawn = provider->GetPlayerCohort();
  EXPECT_FALSE(drawn.empty());
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0], drawn);
  EXPECT_EQ(cap.Messages(LogLevel::Info),
            (std::vector<std::string>{"Saved cohort was : ", "Draw cohort result : " + drawn, "New cohort " + drawn + " set"}));

  // clearing the cohort makes the next question read (and draw) again
  provider->SetPlayerCohort(std::nullopt);
  EXPECT_FALSE(provider->currentCohort.has_value());
  stored = "A";
  EXPECT_EQ(provider->GetPlayerCohort(), "A");
}

TEST_F(ProviderFixture, UseBeforeSetupLogsAndYieldsTheEmptyCohort) {
  engine::LogCapture cap;
  EXPECT_EQ(provider->GetPlayerCohort(), "");
  provider->SetPlayerCohort("A");
  EXPECT_EQ(cap.Messages(LogLevel::Error),
            (std::vector<std::string>{"Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate",
                                      "Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate"}));
  // The value passed before Setup is dropped, not kept for later.
  EXPECT_FALSE(provider->currentCohort.has_value());
}

TEST_F(ProviderFixture, FeaturesFollowTheCohortWithLastMatchWinningAndAreCached) {
  stored = "A";
  SetupStore();
  auto def = std::make_shared<ABFeaturesDef>();
  // Each row holds an id, the default answer and the overrides by cohort. For A, Flip matches true
  // and then false, so false wins; for B nothing matches and its default, false, applies.
  def->features = {
      {"Flip", false, {{"A", true}, {"A", false}}},
      {"OnForB", false, {{"B", true}}},
      {"OffForA", true, {{"A", false}}},
      {"Default", true, {}},
  };
  auto* go = world.CreateGameObject("Features");
  // The object stays inactive until the provider and the definition are assigned, so the
  // controller becomes active with both in place.
  go->SetActive(false);
  auto* f = go->AddComponent<ABFeaturesController>();
  f->cohortProvider = provider;
  f->def = def;
  go->SetActive(true);
  EXPECT_EQ(ABFeaturesController::Instance(), f);

  struct Case {
    const char* id;
    bool forA;
    bool forB;
  };
  const Case cases[] = {{"Flip", false, false}, {"OnForB", false, true}, {"OffForA", false, true},
                        {"Default", true, true}, {"Unknown", false, false}};
  for (const auto& c : cases) EXPECT_EQ(f->IsFeatureActive(c.id, true), c.forA) << c.id;
  // Four defined features plus Unknown: the answer for an id without a definition is cached too.
  EXPECT_EQ(f->features.size(), 5u);

  // a new cohort applies only after ClearCache
  provider->SetPlayerCohort("B");
  // The provider already says B, yet OnForB still answers false from the cache filled under A.
  for (const auto& c : cases) EXPECT_EQ(f->IsFeatureActive(c.id, true), c.forA) << c.id;
  // without the cache: neither read nor written
  f->CacheValue("Default", false);
  EXPECT_TRUE(f->IsFeatureActive("Default", false));
  EXPECT_EQ(f->GetCachedValue("Default"), false);
  f->ClearCache();
  EXPECT_TRUE(f->IsFeatureActive("OnForB", false));
  // The uncached question just before must not have added an entry to the cleared cache.
  EXPECT_TRUE(f->features.empty());
  for (const auto& c : cases) EXPECT_EQ(f->IsFeatureActive(c.id, true), c.forB) << c.id;
}

}  // namespace
