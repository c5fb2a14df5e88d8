// The bridge to the publisher: one interface for cohorts, ads, level reports, consent requests,
// banners and cross promotion. MetaVantu is the scene singleton every screen calls; it consults
// the feature switches before ad requests, forwards to its adapter over the publisher's SDK and
// reports level progression to the analytics SDK. The SDK calls go to the platform's sink.
// For development a fake ads provider can stand behind the bridge (useFakeAds): its imitation
// videos then answer the ad requests instead of the adapter, so the offers that need a video
// can be seen and tested; off, the shipped behaviour holds (no video, interstitials done at once).
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "toolkit/monetisation/ABCohortProvider.h"
#include "toolkit/monetisation/Ads.h"
#include "toolkit/services/UniqueInstance.h"

namespace Nerak {

class IVantu {
 public:
  virtual ~IVantu() = default;
  virtual std::vector<std::string> GetAbTests() = 0;
  virtual std::string GetPlayerCohort() = 0;
  virtual void SetPlayerCohort(const std::optional<std::string>& cohortName) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  // callback(true) means the reward was earned.
  virtual void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) = 0;
  virtual void ShowInterstitial(std::function<void()> onComplete) = 0;
  virtual void OnGameStarted(const std::string& levelNumber) = 0;
  virtual void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) = 0;
  virtual void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) = 0;
  virtual void ShowGDPRSettings() = 0;
  virtual void ShowGDPRBanner() = 0;
  virtual void ShowBanner() = 0;
  virtual void ShowCrossPromo() = 0;
  virtual void HideCrossPromo() = 0;
};

// The adapter over the publisher's SDK. It keeps the player's cohort in the key-value preference
// store and answers what the SDK does not offer with fixed results.
class PelloqAdapter : public IVantu {
 public:
  static constexpr const char* CURRENT_COHORT_SAVE_KEY = "Nerak_PelloqAdapter_Current_Cohort";

  explicit PelloqAdapter(Toolkit::ABTests::ToolkitABCohortProvider* cohortProvider);

  engine::Ref<Toolkit::ABTests::ToolkitABCohortProvider> cohortProvider;

  std::vector<std::string> GetAbTests() override;
  std::string GetPlayerCohort() override;
  void SetPlayerCohort(const std::optional<std::string>& cohortName) override;
  bool IsRewardedVideoAvailable() override { return false; }
  // There is no video to show, so the reward is not earned: callback(false).
  void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
  void ShowInterstitial(std::function<void()> onComplete) override;
  void OnGameStarted(const std::string& levelNumber) override;
  void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
  void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
  void ShowGDPRSettings() override;
  void ShowGDPRBanner() override {}
  void ShowBanner() override {}
  void ShowCrossPromo() override {}
  void HideCrossPromo() override {}
};

class MetaVantu : public Toolkit::UniqueInstance<MetaVantu>, public IVantu {
 public:
  engine::Ref<Toolkit::ABTests::ToolkitABCohortProvider> cohortProvider;
  std::unique_ptr<PelloqAdapter> source;
  // Development switch: the fake provider answers the ad requests (the feature switches still apply).
  engine::Ref<Toolkit::Ads::IAdsProvider> fakeAdsProvider;
  bool useFakeAds = false;

  void SetFakeAds(bool on) { useFakeAds = on; }
  // The fake provider when the switch is on and there is one.
  Toolkit::Ads::IAdsProvider* FakeAds() const { return useFakeAds ? fakeAdsProvider.get() : nullptr; }

  // Error log in the adapter's name.
  static void LogError(const std::string& error);

  void AwakeInstance() override;

  std::vector<std::string> GetAbTests() override;
  std::string GetPlayerCohort() override;
  void SetPlayerCohort(const std::optional<std::string>& cohortName) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) override;
  void ShowInterstitial(std::function<void()> onComplete) override;
  void OnGameStarted(const std::string& levelNumber) override;
  void OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) override;
  void RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) override;
  void ShowGDPRSettings() override;
  void ShowGDPRBanner() override {}
  void ShowBanner() override;
  void ShowCrossPromo() override;
  void HideCrossPromo() override {}

  template <class V> void VisitFields(V& v) {
    v("cohortProvider", cohortProvider);
    v("fakeAdsProvider", fakeAdsProvider);
    v("useFakeAds", useFakeAds);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetFakeAds", &MetaVantu::SetFakeAds);
    c("ShowBanner", &MetaVantu::ShowBanner);
    c("ShowGDPRSettings", &MetaVantu::ShowGDPRSettings);
  }
};

}  // namespace Nerak
