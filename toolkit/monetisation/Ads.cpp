// The ads front end and the development providers.
#include "toolkit/monetisation/Ads.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "toolkit/monetisation/UIFakeVideoAd.h"

namespace Nerak::Toolkit::Ads {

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
  if (CheckProvider()) provider->HideBanner();
}

void FakeAdsProvider::ShowInterstitialAd(AdCallback callback) {
  if (UIFakeVideoAd* ad = fakeVideoAdObj.get())
    ad->Show(std::move(callback));
  else
    Answer(callback, AdResult::Failed);
}

void FakeAdsProvider::ShowRewardedAd(AdCallback callback) {
  if (UIFakeVideoAd* ad = fakeRewardedVideoAdObj.get())
    ad->Show(std::move(callback));
  else
    Answer(callback, AdResult::Failed);
}

void UIFakeVideoAd::Show(AdCallback cb) {
  gameObject().SetActive(true);
  callback = std::move(cb);
  startTime = static_cast<float>(world()->time().unscaledTime);
  gaugeFill = 0.f;
  if (engine::Image* gauge = gaugeImage.get()) gauge->SetFillAmount(0.f);
  if (finishButton) finishButton->SetActive(false);
}

void UIFakeVideoAd::Update() { Refresh(); }

void UIFakeVideoAd::Refresh() {
  const float now = static_cast<float>(world()->time().unscaledTime);
  // a video of no length has run its length at once (instead of a NaN that never reaches 1)
  const float t = duration > 0.f ? (now - startTime) / duration : 1.f;
  gaugeFill = engine::Clamp01(t);
  if (engine::Image* gauge = gaugeImage.get()) gauge->SetFillAmount(gaugeFill);
  if (finishButton) finishButton->SetActive(t >= 1.f);
}

void UIFakeVideoAd::Finish() {
  if (callback) callback(AdResult::Finished);
  gameObject().SetActive(false);
}

void UIFakeVideoAd::Skip() {
  if (!canSkip) return;
  if (callback) callback(AdResult::Skipped);
  gameObject().SetActive(false);
}

}  // namespace Nerak::Toolkit::Ads

using Nerak::Toolkit::Ads::AdsController;
using Nerak::Toolkit::Ads::FakeAdsProvider;
using Nerak::Toolkit::Ads::MonetV3AdsProvider;
using Nerak::Toolkit::Ads::UIFakeVideoAd;
ENGINE_COMPONENT(AdsController);
ENGINE_COMPONENT(MonetV3AdsProvider);
ENGINE_COMPONENT(FakeAdsProvider);
ENGINE_COMPONENT(UIFakeVideoAd);
