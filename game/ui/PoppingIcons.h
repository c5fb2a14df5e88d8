// Bursts of icons that pop out of the world where something happened and fly to a target on
// the interface: the spacing of a burst, the random scatter of its start points and the launch of
// one pooled flying icon. The coin display and the reusable popper share them.
#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/ui/UIMoveToTarget.h"
#include "toolkit/ui/UIUtils.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

// The random source of the popups' looks (scatter, bends). It is the world's own, apart from the
// shared one the game draws from (the culprit's place in the line-up): how many icons the
// interface flies, a matter of its tuning, must not change where the culprit stands.
struct PopupRandom {
  engine::Random random{0x51A7};
};

struct PoppingIcons {
  // The time between two icons of a burst of n: minDT, or for several icons groupDuration / n
  // clamped to 0 ... minDT (a large burst fits the group's time, a small one is minDT apart).
  static float Spacing(int32_t n, float minDT, float groupDuration);
  // x, y and z uniform within ±halfRange, drawn in that order from the world's popup source.
  static engine::Vector3 Scatter(const engine::Vector3& halfRange);
  // Schedules a burst of min(count, maxCount) icons: start(wait, delta) for each, `spacing` apart
  // after the icons already queued (nextMinTime, game time), the first from the source itself and
  // the others scattered.
  template <class Start>
  static void Burst(int32_t count, int32_t maxCount, float minDT, float groupDuration, const engine::Vector3& halfRange,
                    float& nextMinTime, Start&& start);
  // Launches one icon from its pool under `parent`, over the world point `from` (offset by
  // `offset` canvas units), towards `target`, its arrival curve bent at random; `owner`'s Arrived
  // hears of its arrival once when `notify` is set.
  template <auto Arrived, class Owner>
  static Nerak::Toolkit::UI::UIMoveToTarget* Launch(Owner* owner, Nerak::Toolkit::UI::UIMoveToTarget* templateIcon,
                                                     engine::Transform* parent, engine::RectTransform* target,
                                                     const engine::Vector3& from, engine::Vector2 offset, bool notify);

 private:
  static Nerak::Toolkit::UI::UIMoveToTarget* Place(Nerak::Toolkit::UI::UIMoveToTarget* templateIcon, engine::Transform* parent,
                                                   engine::RectTransform* target, const engine::Vector3& from,
                                                   engine::Vector2 offset);
};

// ---- template definitions ----

template <class Start>
void PoppingIcons::Burst(int32_t count, int32_t maxCount, float minDT, float groupDuration,
                         const engine::Vector3& halfRange, float& nextMinTime, Start&& start) {
  const int32_t n = count < maxCount ? count : maxCount;
  const float spacing = Spacing(n, minDT, groupDuration);
  engine::Vector3 delta(0.f);
  for (int32_t i = 0; i < n; ++i) {
    const float now = static_cast<float>(engine::CurrentWorld().time().time);
    const float wait = now < nextMinTime ? nextMinTime - now : 0.f;
    start(wait, delta);
    delta = Scatter(halfRange);
    nextMinTime = now + wait + spacing;
  }
}

template <auto Arrived, class Owner>
Nerak::Toolkit::UI::UIMoveToTarget* PoppingIcons::Launch(Owner* owner, Nerak::Toolkit::UI::UIMoveToTarget* templateIcon,
                                                         engine::Transform* parent, engine::RectTransform* target,
                                                         const engine::Vector3& from, engine::Vector2 offset,
                                                         bool notify) {
  Nerak::Toolkit::UI::UIMoveToTarget* icon = Place(templateIcon, parent, target, from, offset);
  if (!icon) return nullptr;
  icon->gameObject().SetActive(true);
  if (notify) icon->template CallOnceWhenDone<Arrived>(owner);
  icon->StartMove();
  return icon;
}
