// A full-screen imitation of a video ad for development, and the provider that shows it. The
// video runs on unscaled time (so also while the game is paused) and never ends by itself: the
// finish button appears once it has run its length.
#pragma once
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "toolkit/monetisation/Ads.h"

namespace engine {
class Image;
}

namespace Nerak::Toolkit::Ads {

class UIFakeVideoAd : public engine::Component {
 public:
  AdCallback callback;
  float duration = 0.f;
  bool canSkip = false;
  engine::Ref<engine::Image> gaugeImage;  // optional: its fill shows the progress
  engine::Ref<engine::GameObject> finishButton;
  float startTime = 0.f;
  // Progress in [0, 1] for the gauge image of the screen's look (filled 0 → 1 over duration).
  float gaugeFill = 0.f;

  void Show(AdCallback cb);
  void Finish();
  void Skip();
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("duration", duration);
    v("canSkip", canSkip);
    v("gaugeImage", gaugeImage);
    v("finishButton", finishButton);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Finish", &UIFakeVideoAd::Finish);
    c("Skip", &UIFakeVideoAd::Skip);
  }

 private:
  void Refresh();
};

class FakeAdsProvider : public IAdsProvider {
 public:
  engine::Ref<UIFakeVideoAd> fakeVideoAdObj;          // interstitials
  engine::Ref<UIFakeVideoAd> fakeRewardedVideoAdObj;  // rewarded videos

  bool InterstitialReady() override { return static_cast<bool>(fakeVideoAdObj); }
  void ShowInterstitialAd(AdCallback callback) override;
  bool RewardedReady() override { return static_cast<bool>(fakeRewardedVideoAdObj); }
  void ShowRewardedAd(AdCallback callback) override;

  template <class V> void VisitFields(V& v) {
    v("fakeVideoAdObj", fakeVideoAdObj);
    v("fakeRewardedVideoAdObj", fakeRewardedVideoAdObj);
  }
};

}  // namespace Nerak::Toolkit::Ads
