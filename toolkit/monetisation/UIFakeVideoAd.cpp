// The development video ad and the provider that shows it.
#include "toolkit/monetisation/UIFakeVideoAd.h"

#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Image.h"

namespace Nerak::Toolkit::Ads {

// Each request goes to the ad screen of its kind, and a missing screen answers Failed at once.
// Show stores the callback and the start time, Update then moves the gauge by the elapsed unscaled
// time, and a call to Finish or Skip reports the result and hides the screen.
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
  // Refresh measures from this stamp: with a duration of 10, an update 4 seconds later gives a
  // fill of 0.4.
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
  // Without canSkip the call does nothing: no result goes out and the screen stays up.
  if (!canSkip) return;
  if (callback) callback(AdResult::Skipped);
  gameObject().SetActive(false);
}
}  // namespace Nerak::Toolkit::Ads

using Nerak::Toolkit::Ads::FakeAdsProvider;
using Nerak::Toolkit::Ads::UIFakeVideoAd;
ENGINE_COMPONENT(FakeAdsProvider);
ENGINE_COMPONENT(UIFakeVideoAd);
