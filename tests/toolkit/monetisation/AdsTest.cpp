// The ads front end: one callback per request whatever fails, the fake video on unscaled time.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "toolkit/monetisation/Ads.h"
#include "toolkit/monetisation/UIFakeVideoAd.h"

using namespace Nerak::Toolkit::Ads;
using engine::LogLevel;

namespace {

// A provider that records what the front end asks of it.
class RecordingProvider : public IAdsProvider {
 public:
  // Holds the method names in call order, so one comparison shows which requests reached the
  // provider, in what order, and that no other recorded call was made.
  std::vector<std::string> calls;
  // The readiness queries answer false, so a front end that asks first has to stop there and the
  // matching Show call stays out of the record.
  bool InterstitialReady() override { calls.push_back("InterstitialReady"); return false; }
  // Drops the callback without calling it; a request that got this far would leave no entry in the
  // fixture's results.
  void ShowInterstitialAd(AdCallback) override { calls.push_back("ShowInterstitialAd"); }
  bool RewardedReady() override { calls.push_back("RewardedReady"); return false; }
  void ShowRewardedAd(AdCallback) override { calls.push_back("ShowRewardedAd"); }
  bool BannerReady() override { calls.push_back("BannerReady"); return false; }
  void HideBanner() override { calls.push_back("HideBanner"); }
};

// Keeps the world, the controller and the list of answers together. The scope is declared after
// the world it refers to, so it is also destroyed before it.
struct AdsFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  AdsController* ads = nullptr;
  std::vector<AdResult> results;
  // Each answer is appended instead of overwriting the last, so a callback called twice shows up
  // as an extra entry. The callback points to this fixture and must not outlive it.
  AdCallback Record() {
    return [this](AdResult r) { results.push_back(r); };
  }
  AdsFixture() {
    world.logger().console = false;
    ads = world.CreateGameObject("Ads")->AddComponent<AdsController>();
  }
  // Builds the screen with its finish button as a child object and switches it off last, so that a
  // test can see Show turn it on.
  UIFakeVideoAd* FakeVideo(float duration, bool canSkip) {
    auto* go = world.CreateGameObject("FakeVideo");
    auto* button = world.CreateGameObject("Finish", &go->transform());
    auto* v = go->AddComponent<UIFakeVideoAd>();
    v->duration = duration;
    v->canSkip = canSkip;
    v->finishButton = button;
    go->SetActive(false);
    return v;
  }
};

TEST_F(AdsFixture, WithoutAProviderEveryVideoRequestFailsOnce) {
  engine::LogCapture cap;
  ads->ShowRewardedAd(Record());
  ads->ShowVideoAd(Record());
  // A banner request takes no callback, so three requests leave three errors in the log but only
  // two results.
  ads->ShowBanner();
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
  EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 3u);
  EXPECT_EQ(cap.Messages(LogLevel::Error)[0], "No video provider defined");
  EXPECT_EQ(cap.Messages(LogLevel::Info), (std::vector<std::string>{"ShowRewardedAd", "ShowVideoAd", "ShowBanner"}));
  EXPECT_FALSE(ads->RewardedVideoReady());
  EXPECT_FALSE(ads->BannerReady());
}

TEST_F(AdsFixture, ProvidersThatAreNotReadyAnswerFailed) {
  auto* fake = world.CreateGameObject("Fake")->AddComponent<FakeAdsProvider>();
  fake->fakeVideoAdObj = FakeVideo(5.f, false);  // the rewarded screen stays empty
  ads->provider = fake;
  engine::LogCapture cap;
  // Only the other video screen is filled in, so readiness has to be judged for each kind of ad
  // and not for the provider as a whole.
  EXPECT_FALSE(ads->RewardedVideoReady());
  ads->ShowRewardedAd(Record());
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
  EXPECT_TRUE(cap.Contains("Rewarded ad provider not ready"));

  auto* monet = world.CreateGameObject("Monet")->AddComponent<MonetV3AdsProvider>();
  EXPECT_EQ(monet->rewardedPlacementId, "rewardedVideo");
  ads->provider = monet;
  results.clear();
  ads->ShowVideoAd(Record());
  // Called on the provider directly, past the front end's readiness test, so the provider has to
  // answer Failed by itself.
  monet->ShowRewardedAd(Record());
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Failed, AdResult::Failed}));
  EXPECT_TRUE(cap.Contains("Interstitial ad provider not ready"));

  auto* rec = world.CreateGameObject("Rec")->AddComponent<RecordingProvider>();
  ads->provider = rec;
  ads->ShowBanner();
  ads->HideBanner();  // no readiness test
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"BannerReady", "HideBanner"}));
  EXPECT_TRUE(cap.Contains("Banner ad provider not ready"));
}

TEST_F(AdsFixture, FakeVideoRunsOnUnscaledTimeAndEndsOnlyByItsButtons) {
  auto* fake = world.CreateGameObject("Fake")->AddComponent<FakeAdsProvider>();
  UIFakeVideoAd* video = FakeVideo(5.f, false);
  fake->fakeRewardedVideoAdObj = video;
  ads->provider = fake;
  // Scaled time stands still from here on, so the gauge can only move by unscaled time.
  world.time().timeScale = 0.f;
  ads->ShowRewardedAd(Record());
  EXPECT_TRUE(video->gameObject().activeSelf());
  for (int i = 0; i < 4; ++i) world.Step(1.f);
  // Four steps of 1 s and this one make 4.9 s of 5 s, so the gauge stands at 4.9 / 5 = 0.98 and
  // the finish button is still hidden.
  world.Step(0.9f);
  EXPECT_NEAR(video->gaugeFill, 0.98f, 1e-4f);
  EXPECT_FALSE(video->finishButton->activeSelf());
  // Completes the 5 s. The gauge must now be exactly 1, where the check before allowed a small
  // rounding error.
  world.Step(0.1f);
  EXPECT_TRUE(video->finishButton->activeSelf());
  EXPECT_EQ(video->gaugeFill, 1.f);
  world.Step(10.f);
  EXPECT_TRUE(results.empty());  // never ends by itself

  video->Skip();  // not skippable: nothing happens
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(video->gameObject().activeSelf());
  video->Finish();
  EXPECT_EQ(results, std::vector<AdResult>{AdResult::Finished});
  EXPECT_FALSE(video->gameObject().activeSelf());

  // a skippable one, shown again with a new callback
  video->canSkip = true;
  // The first run left the finish button visible, so Show has to hide it again as well as take the
  // new callback.
  video->Show(Record());
  EXPECT_FALSE(video->finishButton->activeSelf());
  // Skipping needs no elapsed time. The list grows by one entry only, so the callback of the first
  // showing is not called a second time.
  video->Skip();
  EXPECT_EQ(results, (std::vector<AdResult>{AdResult::Finished, AdResult::Skipped}));
  EXPECT_FALSE(video->gameObject().activeSelf());
}

// With a duration of 0 there is no usable ratio of elapsed time to length, so the test asks for a
// gauge of exactly 1 and a visible button after a single step.
TEST_F(AdsFixture, AFakeVideoOfNoLengthCanBeFinishedAtOnce) {
  UIFakeVideoAd* video = FakeVideo(0.f, false);
  video->Show(Record());
  world.Step();
  EXPECT_TRUE(video->finishButton->activeSelf());
  EXPECT_EQ(video->gaugeFill, 1.f);
}

}  // namespace
