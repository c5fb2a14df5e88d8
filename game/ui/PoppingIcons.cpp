// Bursts of flying icons.
#include "game/ui/PoppingIcons.h"

#include "engine/ui/RectTransform.h"

using Nerak::Toolkit::UI::UIMoveToTarget;

// Supplies the non-template half of a burst: the gap between icons, the random offset of a start
// point, and an icon taken from the pool and positioned but not yet started. Scatter and Place
// draw from the same PopupRandom service, so the order of calls decides which numbers each gets.
// With minDT 0.1 and groupDuration 1, 5 icons are 0.1 apart, while 20 are 0.05 apart.
float PoppingIcons::Spacing(int32_t n, float minDT, float groupDuration) {
  if (n <= 1) return minDT;
  return engine::Clamp(groupDuration / static_cast<float>(n), 0.f, minDT);
}

engine::Vector3 PoppingIcons::Scatter(const engine::Vector3& halfRange) {
  engine::Random& random = engine::CurrentWorld().Service<PopupRandom>().random;
  auto within = [&random](float h) {
    return static_cast<float>(-h + 2.0 * static_cast<double>(h) * random.NextDouble());
  };
  // Named locals fix the draw order as x, y, z; written as constructor arguments, the draws could
  // be evaluated in any order.
  const float x = within(halfRange.x);
  const float y = within(halfRange.y);
  const float z = within(halfRange.z);
  return engine::Vector3(x, y, z);
}

UIMoveToTarget* PoppingIcons::Place(UIMoveToTarget* templateIcon, engine::Transform* parent, engine::RectTransform* target,
                                    const engine::Vector3& from, engine::Vector2 offset) {
  UIMoveToTarget* icon = Nerak::Toolkit::Pooling::PoolsManager::InstantiateTemplate(
      templateIcon, parent, engine::Vector3(0.f), engine::Quaternion(0.f, 0.f, 0.f, 0.f), false);
  if (!icon) return nullptr;
  // each icon bends its own way as it arrives
  if (!icon->xCurve.keys.empty())
    icon->xCurve.keys.back().inTangent = static_cast<float>(5.0 * engine::CurrentWorld().Service<PopupRandom>().random.NextDouble());
  // Launch activates the icon and starts its move after this returns, so position and target are
  // in place first.
  Nerak::Toolkit::UIUtils::AlignToWorldPosition(from, icon->GetComponent<engine::RectTransform>(), offset);
  icon->target = target;
  return icon;
}
