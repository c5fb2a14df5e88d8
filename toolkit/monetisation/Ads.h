// The ads front end in front of an exchangeable provider; every show request ends with exactly one
// callback, Failed on every failure path, so that a caller never waits forever.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Nerak::Toolkit::Ads {

enum class AdResult : int32_t { Finished = 0, Skipped = 1, Failed = 2 };

using AdCallback = std::function<void(AdResult)>;

// Calls the callback when there is one (a missing one is a caller's mistake, not a crash).
inline void Answer(const AdCallback& callback, AdResult result) {
  if (callback) callback(result);
}

class IAdsProvider : public engine::Component {
 public:
  virtual bool InterstitialReady() = 0;
  virtual void ShowInterstitialAd(AdCallback callback) = 0;
  virtual bool RewardedReady() = 0;
  virtual void ShowRewardedAd(AdCallback callback) = 0;
  virtual bool BannerReady() { return false; }
  virtual void ShowBanner() {}
  virtual void HideBanner() {}
};

class AdsController : public engine::Component {
 public:
  engine::Ref<IAdsProvider> provider;  // may be empty

  void ShowVideoAd(AdCallback callback);     // an interstitial
  void ShowRewardedAd(AdCallback callback);
  bool RewardedVideoReady();
  bool CheckProvider(const AdCallback& callback);
  bool CheckProvider();
  bool BannerReady();
  void ShowBanner();
  void HideBanner();

  template <class V> void VisitFields(V& v) { v("provider", provider); }
  template <class C> static void VisitCalls(C& c) {
    c("ShowBanner", &AdsController::ShowBanner);
    c("HideBanner", &AdsController::HideBanner);
  }
};

// Not connected to any ads service: never ready, and a show request fails at once. The
// identifiers are carried for a service but not used.
class MonetV3AdsProvider : public IAdsProvider {
 public:
  std::string rewardedPlacementId = "rewardedVideo";
  std::string simplePlacementId = "video";
  std::string bannerPlacementId = "banner";
  std::string androidGameId;
  std::string iosGameId;
  bool debugMode = false;

  bool InterstitialReady() override { return false; }
  void ShowInterstitialAd(AdCallback callback) override { Answer(callback, AdResult::Failed); }
  bool RewardedReady() override { return false; }
  void ShowRewardedAd(AdCallback callback) override { Answer(callback, AdResult::Failed); }

  template <class V> void VisitFields(V& v) {
    v("rewardedPlacementId", rewardedPlacementId);
    v("simplePlacementId", simplePlacementId);
    v("bannerPlacementId", bannerPlacementId);
    v("androidGameId", androidGameId);
    v("iosGameId", iosGameId);
    v("debugMode", debugMode);
  }
};

}  // namespace Nerak::Toolkit::Ads
