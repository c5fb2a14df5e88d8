// The coin display's burst made reusable: any icon template, to any target, with an extra offset
// on the canvas (the hints that pop out of a clue pickup and fly to the hint gauge).
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "toolkit/services/SFX.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
namespace Nerak::Toolkit::UI {
class UIMoveToTarget;
}

class UIPoppingFromWorld : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> currencyTargetPos;
  engine::Ref<engine::Transform> poppingCont;
  int32_t maxPoppingCoins = 100;
  float minPoppinCoinDT = 0.f;
  float maxPoppingCoinGroupDuration = 0.f;
  engine::Vector3 maxPoppingCoinGroupDelta{0.f};
  engine::Vector3 deltaUI{0.f};  // x and y: an extra offset in canvas units
  Nerak::Toolkit::SFX collectCoinSFX;
  Nerak::Toolkit::SFX collectCoinDoneSFX;
  float nextPoppingCoinMinTime = 0.f;

  // A burst of `count` icons (at most maxPoppingCoins) from `from`.
  void PopFrom(engine::Transform* from, Nerak::Toolkit::UI::UIMoveToTarget* poppingCurrencyTemplate, int32_t count);
  // One icon at once, scattered, without the burst sound.
  Nerak::Toolkit::UI::UIMoveToTarget* PopOneNow(engine::Transform* from,
                                                Nerak::Toolkit::UI::UIMoveToTarget* poppingCurrencyTemplate);
  // Takes from's position now, then launches one icon after `delay` seconds of game time.
  engine::Routine PopAfter(float delay, engine::Transform* from,
                           Nerak::Toolkit::UI::UIMoveToTarget* poppingCurrencyTemplate, engine::Vector3 delta);
  Nerak::Toolkit::UI::UIMoveToTarget* PopInstant(Nerak::Toolkit::UI::UIMoveToTarget* poppingCurrencyTemplate,
                                                 const engine::Vector3& delta, const engine::Vector3& fromPos);

  template <class V> void VisitFields(V& v) {
    v("currencyTargetPos", currencyTargetPos);
    v("poppingCont", poppingCont);
    v("maxPoppingCoins", maxPoppingCoins);
    v("minPoppinCoinDT", minPoppinCoinDT);
    v("maxPoppingCoinGroupDuration", maxPoppingCoinGroupDuration);
    v("maxPoppingCoinGroupDelta", maxPoppingCoinGroupDelta);
    v("deltaUI", deltaUI);
    v("collectCoinSFX", collectCoinSFX);
    v("collectCoinDoneSFX", collectCoinDoneSFX);
    v("nextPoppingCoinMinTime", nextPoppingCoinMinTime);
  }

 private:
  engine::Routine PopAt(float delay, engine::Vector3 fromPos, engine::Ref<Nerak::Toolkit::UI::UIMoveToTarget> icon,
                        engine::Vector3 delta);
  void IconArrived();
};
