// Reusable bursts of flying icons.
#include "game/ui/UIPoppingFromWorld.h"

#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PoppingIcons.h"

using Nerak::Toolkit::UI::UIMoveToTarget;

// Launches icons from a world position towards a target on the canvas, singly or in a burst.
// PopFrom lets PoppingIcons::Burst plan the waits and offsets and starts one PopAt routine per
// icon; PopOneNow skips the wait. Both paths end in PopInstant, which makes the launch and asks
// for IconArrived when an arrival sound is set.
ENGINE_COMPONENT(UIPoppingFromWorld);

void UIPoppingFromWorld::PopFrom(engine::Transform* from, UIMoveToTarget* poppingCurrencyTemplate, int32_t count) {
  // Read now rather than at launch, because the source may be gone before a delayed icon leaves.
  // Without a source the icons start from this component.
  const engine::Vector3 fromPos = from ? from->position() : transform().position();
  engine::Ref<UIMoveToTarget> icon(poppingCurrencyTemplate);
  PoppingIcons::Burst(count, maxPoppingCoins, minPoppinCoinDT, maxPoppingCoinGroupDuration, maxPoppingCoinGroupDelta,
                      nextPoppingCoinMinTime, [&](float wait, const engine::Vector3& delta) {
                        // The lambda captures by reference and so counts on Burst calling it
                        // before PopFrom returns. The routine itself is given copies.
                        StartRoutine(PopAt(wait, fromPos, icon, delta));
                      });
  collectCoinSFX.Play(&transform());
}

UIMoveToTarget* UIPoppingFromWorld::PopOneNow(engine::Transform* from, UIMoveToTarget* poppingCurrencyTemplate) {
  const engine::Vector3 delta = PoppingIcons::Scatter(maxPoppingCoinGroupDelta);
  return PopInstant(poppingCurrencyTemplate, delta, from ? from->position() : transform().position());
}

engine::Routine UIPoppingFromWorld::PopAfter(float delay, engine::Transform* from, UIMoveToTarget* poppingCurrencyTemplate,
                                             engine::Vector3 delta) {
  // Not a coroutine itself: the position is read at the call, and only PopAt waits.
  return PopAt(delay, from ? from->position() : transform().position(), engine::Ref<UIMoveToTarget>(poppingCurrencyTemplate),
               delta);
}

// Parameters are taken by value because the routine outlives the call that started it; references
// could dangle after the wait.
engine::Routine UIPoppingFromWorld::PopAt(float delay, engine::Vector3 fromPos, engine::Ref<UIMoveToTarget> icon,
                                          engine::Vector3 delta) {
  co_await engine::WaitSeconds{delay};
  PopInstant(icon.get(), delta, fromPos);
}

UIMoveToTarget* UIPoppingFromWorld::PopInstant(UIMoveToTarget* poppingCurrencyTemplate, const engine::Vector3& delta,
                                               const engine::Vector3& fromPos) {
  const bool notify = collectCoinDoneSFX.clip || collectCoinDoneSFX.customTemplate;
  return PoppingIcons::Launch<&UIPoppingFromWorld::IconArrived>(this, poppingCurrencyTemplate, poppingCont.get(),
                                                                currencyTargetPos.get(), fromPos + delta,
                                                                engine::Vector2(deltaUI.x, deltaUI.y), notify);
}

void UIPoppingFromWorld::IconArrived() { collectCoinDoneSFX.Play(&transform()); }
