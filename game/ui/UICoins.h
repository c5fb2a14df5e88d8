// The coin display of the heads-up display: the player's total on an animated counter, and a
// burst of coins that pops out of the world where coins were won and flies to the display. The
// total is credited when the coins are won, so the counter starts (after its delay) while the
// coins are still in the air; a coin carries no value. Where the world point is off screen (the
// victory's camera frames the arrest, not the detective), an on-screen element of the interface
// can be the burst's origin instead, and each landing punches the display.
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "toolkit/services/SFX.h"

class AppController;
namespace engine {
class Animator;
class RectTransform;
class Transform;
}  // namespace engine
namespace Nerak::Toolkit::UI {
class UIIncrementableCounter;
class UIMoveToTarget;
}  // namespace Nerak::Toolkit::UI

class UICoins : public engine::Component {
 public:
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> coinsCounter;
  engine::Ref<Nerak::Toolkit::UI::UIMoveToTarget> poppingCurrencyTemplate;  // one flying coin
  engine::Ref<engine::RectTransform> currencyTargetPos;  // where the coins fly to
  engine::Ref<engine::Transform> poppingCont;            // parent of the flying coins
  int32_t maxPoppingCoins = 100;              // most coins flown for one gain
  float minPoppinCoinDT = 0.f;                // largest spacing of a burst, seconds
  float maxPoppingCoinGroupDuration = 0.f;    // time budget of a whole burst, seconds
  engine::Vector3 maxPoppingCoinGroupDelta{0.f};  // half-range of the scatter of start points
  Nerak::Toolkit::SFX collectCoinSFX;         // once per burst
  Nerak::Toolkit::SFX collectCoinDoneSFX;     // each coin's arrival
  engine::Ref<AppController> appController;
  float nextPoppingCoinMinTime = 0.f;         // game time
  // Optional: while active, the coins burst from this element rather than from the world point.
  engine::Ref<engine::RectTransform> burstOrigin;
  float burstOriginScatter = 200.f;           // canvas units per unit of maxPoppingCoinGroupDelta
  engine::Ref<engine::Animator> landingPulse;  // optional: "Increment" as each coin lands

  // Shows the total and follows its changes and the coins won.
  void Setup(AppController* controller);
  void RefreshCurrency();
  // A burst of `count` coins (at most maxPoppingCoins) from `from`.
  void OnWinCurrency(int32_t count, engine::Transform* from);
  engine::Routine PopCoin(float delay, engine::Vector3 fromPos, engine::Vector3 delta, bool fromInterface);

  template <class V> void VisitFields(V& v) {
    v("coinsCounter", coinsCounter);
    v("poppingCurrencyTemplate", poppingCurrencyTemplate);
    v("currencyTargetPos", currencyTargetPos);
    v("poppingCont", poppingCont);
    v("maxPoppingCoins", maxPoppingCoins);
    v("minPoppinCoinDT", minPoppinCoinDT);
    v("maxPoppingCoinGroupDuration", maxPoppingCoinGroupDuration);
    v("maxPoppingCoinGroupDelta", maxPoppingCoinGroupDelta);
    v("collectCoinSFX", collectCoinSFX);
    v("collectCoinDoneSFX", collectCoinDoneSFX);
    v("appController", appController);
    v("nextPoppingCoinMinTime", nextPoppingCoinMinTime);
    v("burstOrigin", burstOrigin);
    v("burstOriginScatter", burstOriginScatter);
    v("landingPulse", landingPulse);
  }
  template <class C> static void VisitCalls(C& c) { c("RefreshCurrency", &UICoins::RefreshCurrency); }

 private:
  void CoinArrived();
};
