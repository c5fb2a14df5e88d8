// The publisher bridge: SDK calls in order, cohort storage, fixed answers of the adapter, the
// feature checks before ad requests, and the singleton rule.
#include <gtest/gtest.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "toolkit/data/VersionUtils.h"
#include "toolkit/monetisation/ABFeaturesController.h"
#include "toolkit/monetisation/MetaVantu.h"

using namespace Nerak;
using namespace Nerak::Toolkit::ABTests;
using engine::LogLevel;

namespace {

// Drives the publisher bridge in a headless world and reads its effects from the platform's
// recorded calls, the stored preferences, the captured log and the feature cache. Build() creates
// the cohort provider and the feature controller first and the bridge last, because the bridge is
// handed the provider. Creating a bridge already makes SDK calls, so tests that compare later
// calls clear the record first. The feature table is shared with the controller, so a test can
// change it before or after Build().
std::filesystem::path ContentDir() { return std::filesystem::path(CD_SOURCE_DIR) / "tests/toolkit/data/data"; }

// The scope and the platform reference both depend on the world, so they are declared after it.
// The cohorts and features pointers stay null until Build() has run.
struct BridgeFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>(), std::make_shared<engine::Content>(ContentDir())};
  engine::World::Scope scope{world};
  engine::HeadlessPlatform& platform = world.platformAs<engine::HeadlessPlatform>();
  ToolkitABCohortProvider* cohorts = nullptr;
  ABFeaturesController* features = nullptr;
  std::shared_ptr<ABFeaturesDef> table = std::make_shared<ABFeaturesDef>();

  BridgeFixture() { world.logger().console = false; }

  // The object is inactive while the component is added, so cohortProvider is already set when
  // activation starts the bridge. Called again, it makes a further bridge on the same provider.
  MetaVantu* AddBridge(const char* name) {
    auto* go = world.CreateGameObject(name);
    go->SetActive(false);
    auto* b = go->AddComponent<MetaVantu>();
    b->cohortProvider = cohorts;
    go->SetActive(true);
    return b;
  }
  MetaVantu* Build() {
    auto* go = world.CreateGameObject("AB");
    go->SetActive(false);
    cohorts = go->AddComponent<ToolkitABCohortProvider>();
    features = go->AddComponent<ABFeaturesController>();
    // Both fields are set while the object is still inactive, for the same reason as in AddBridge.
    features->cohortProvider = cohorts;
    features->def = table;
    go->SetActive(true);
    return AddBridge("Bridge");
  }
  // Turns each recorded call into text such as social:sdk.Initialize(), so one comparison covers
  // channel, target, name, arguments and order.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (auto& c : platform.calls()) out.push_back(engine::ToString(c));
    return out;
  }
};

TEST_F(BridgeFixture, CreationInitialisesTheSocialSdkAndNamesTheBuild) {
  MetaVantu* b = Build();
  EXPECT_EQ(MetaVantu::Instance(), b);
  // The expected name is read from the version data instead of being written out, so the test
  // holds when the version changes.
  auto v = Nerak::Toolkit::VersionUtils::GetVersionData();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"social:sdk.Initialize()",
                                               "analytics:sdk.SetBuildAllPlatforms(\"" + v->GetVersionName() + "\")"}));
}

TEST_F(BridgeFixture, LevelReportsGoToThePublisherThenToAnalytics) {
  MetaVantu* b = Build();
  // Creation has already recorded two calls, which would otherwise head the list compared below.
  platform.ClearCalls();
  b->OnGameStarted("level_3");
  b->OnGameFinished(true, 120.f, "level_3");
  // The publisher gets the score as a double, where -7.9f reads -7.900000095367432, while
  // analytics gets an integer.
  b->OnGameFinished(false, -7.9f, "level_4");
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "publisher:sdk.GameStarted(\"level_3\")",
                         "analytics:sdk.ProgressionEvent(\"Start\", \"game\")",
                         "publisher:sdk.GameFinished(true, 120, \"level_3\")",
                         "analytics:sdk.ProgressionEvent(\"Complete\", \"game\", 120)",
                         "publisher:sdk.GameFinished(false, -7.900000095367432, \"level_4\")",
                         "analytics:sdk.ProgressionEvent(\"Fail\", \"game\", -7)",  // truncated toward zero
                     }));
}

TEST_F(BridgeFixture, CohortIsDrawnOnceAndStoredInThePreferences) {
  MetaVantu* b = Build();
  auto def = std::make_shared<ABCohortsDef>();
  def->cohortPercentageChance = 1.f / 3.f;
  def->cohorts = {"A", "B"};
  cohorts->cohortsDef = def;
  // Control comes first in the list although the definition names only A and B.
  EXPECT_EQ(b->GetAbTests(), (std::vector<std::string>{"Control", "A", "B"}));
  auto& prefs = world.platform().Prefs();
  // Listing the cohorts draws none: the key appears only once GetPlayerCohort is called.
  EXPECT_FALSE(prefs.HasKey(PelloqAdapter::CURRENT_COHORT_SAVE_KEY));
  const std::string drawn = b->GetPlayerCohort();
  EXPECT_FALSE(drawn.empty());
  // The test does not fix which cohort is drawn, so it compares the stored value with the returned
  // one.
  EXPECT_EQ(prefs.GetString(PelloqAdapter::CURRENT_COHORT_SAVE_KEY, "?"), drawn);
  b->SetPlayerCohort("B");
  EXPECT_EQ(prefs.GetString(PelloqAdapter::CURRENT_COHORT_SAVE_KEY, "?"), "B");

  // the next launch (a new adapter sets the provider up again) reads what was stored
  prefs.SetString(PelloqAdapter::CURRENT_COHORT_SAVE_KEY, "A");
  // The stored A differs from the B set last, so a provider that kept its cohort in memory would
  // fail here.
  PelloqAdapter again(cohorts);
  EXPECT_EQ(again.GetPlayerCohort(), "A");
}

TEST_F(BridgeFixture, WhatThePublisherSdkLacksIsAnsweredWithFixedResults) {
  // The feature is switched on, so the refusals below come from the adapter and not from the
  // switch.
  table->features = {{"Ads_Rewarded", true, {}}};
  MetaVantu* b = Build();
  engine::LogCapture cap;
  std::vector<bool> earned;
  b->ShowRewardedVideo([&](bool e) { earned.push_back(e); }, "revive");
  EXPECT_EQ(earned, std::vector<bool>{false});  // no video was shown, so no reward was earned
  std::vector<bool> applies;
  b->RequestGdprApplicability([&](bool a) { applies.push_back(a); });
  EXPECT_EQ(applies, std::vector<bool>{false});
  b->ShowGDPRSettings();
  EXPECT_EQ(cap.Messages(LogLevel::Error),
            (std::vector<std::string>{"Nerak.PelloqAdapter : ShowRewardedVideo is not supported",
                                      "Nerak.PelloqAdapter : Trying to show GDPR settings is not supported."}));

  EXPECT_FALSE(b->IsRewardedVideoAvailable());
  EXPECT_EQ(features->GetCachedValue("Ads_Rewarded"), true);  // the switch was still asked, and cached
}

TEST_F(BridgeFixture, InterstitialsCompleteAtOnceWithTheFeatureOnOrOff) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    table->features = {{"Ads_Interstitials", on, {}}};
    // The bridge made in the first round is still the instance in the second, so Build() runs only
    // once.
    MetaVantu* b = MetaVantu::Instance() ? MetaVantu::Instance() : Build();
    // Without this, the false cached in the first round could still be returned after the table
    // has changed.
    features->ClearCache();
    int completed = 0;
    b->ShowInterstitial([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(features->GetCachedValue("Ads_Interstitials"), on);
  }
  // The table now lists only Ads_Interstitials, so these two features come out false; finding them
  // in the cache shows that the bridge asked for them.
  MetaVantu::Instance()->ShowBanner();
  MetaVantu::Instance()->ShowCrossPromo();
  EXPECT_EQ(features->GetCachedValue("Ads_Banner"), false);
  EXPECT_EQ(features->GetCachedValue("Ads_Cross_Promotion"), false);
}

TEST_F(BridgeFixture, ASecondBridgeWarnsKeepsTheFirstAndSetsTheProviderUpAgain) {
  MetaVantu* first = Build();
  // Gives the provider a cohort to lose, so that the second setup can be seen.
  cohorts->SetPlayerCohort("A");
  platform.ClearCalls();
  engine::LogCapture cap;
  MetaVantu* second = AddBridge("Bridge2");
  EXPECT_EQ(cap.Messages(LogLevel::Warning),
            std::vector<std::string>{"There is more than one instance of type Nerak.MetaVantu"});
  EXPECT_EQ(MetaVantu::Instance(), first);
  // Though it is not the instance, the second bridge still creates its own source, and that is
  // what sets the shared provider up again.
  ASSERT_TRUE(second->source);
  EXPECT_FALSE(cohorts->currentCohort.has_value());  // Setup ran again
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls()[0], "social:sdk.Initialize()");
}

}  // namespace
