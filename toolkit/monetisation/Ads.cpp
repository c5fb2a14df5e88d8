// The ads front end and the publisher's provider (the development one: UIFakeVideoAd.cpp).
#include "toolkit/monetisation/Ads.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/monetisation/UIFakeVideoAd.h"

namespace Nerak::Toolkit::Ads {

// Passes ad requests to the attached provider and answers them itself when there is none or it is
// not ready. This overload reports Failed to the caller, so a show method only has to return when
// it gets false; the other one serves the banner calls, which have no callback. Once a request is
// handed on, the provider owes the answer.
bool AdsController::CheckProvider(const AdCallback& callback) {
  if (provider) return true;
  engine::log::Error("No video provider defined");
  Answer(callback, AdResult::Failed);
  return false;
}

bool AdsController::CheckProvider() {
  if (provider) return true;
  engine::log::Error("No video provider defined");
  return false;
}

void AdsController::ShowVideoAd(AdCallback callback) {
  engine::log::Info("ShowVideoAd");
  if (!CheckProvider(callback)) return;
  if (provider->InterstitialReady()) {
    // The callback is moved into the provider here, so nothing after this may call it; the other
    // branch still holds it intact.
    provider->ShowInterstitialAd(std::move(callback));
  } else {
    engine::log::Info("Interstitial ad provider not ready");
    Answer(callback, AdResult::Failed);
  }
}

void AdsController::ShowRewardedAd(AdCallback callback) {
  engine::log::Info("ShowRewardedAd");
  if (!CheckProvider(callback)) return;
  if (provider->RewardedReady()) {
    provider->ShowRewardedAd(std::move(callback));
  } else {
    engine::log::Info("Rewarded ad provider not ready");
    Answer(callback, AdResult::Failed);
  }
}

// A question rather than a request: a missing provider simply means false, with no error logged.
bool AdsController::RewardedVideoReady() { return provider ? provider->RewardedReady() : false; }

bool AdsController::BannerReady() { return provider ? provider->BannerReady() : false; }

void AdsController::ShowBanner() {
  engine::log::Info("ShowBanner");
  if (!CheckProvider()) return;
  if (provider->BannerReady())
    provider->ShowBanner();
  else
    engine::log::Info("Banner ad provider not ready");
}

void AdsController::HideBanner() {
  engine::log::Info("HideBanner");
  // Readiness is not asked, so a banner already showing can be hidden even while BannerReady is
  // false.
  if (CheckProvider()) provider->HideBanner();
}

}  // namespace Nerak::Toolkit::Ads

using Nerak::Toolkit::Ads::AdsController;
using Nerak::Toolkit::Ads::MonetV3AdsProvider;
ENGINE_COMPONENT(AdsController);
ENGINE_COMPONENT(MonetV3AdsProvider);
