// Gauge motion and level roll-overs.
#include "toolkit/ui/UIIncrementableGauge.h"

#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Nerak::Toolkit::UI {

// Moves a bar a step per frame and settles any level difference before the value itself. Update
// picks one case: a roll-over up or down while the levels differ, otherwise a plain move towards
// targetValue. Each case ends in SetRawValue, which updates the anchor and the image together.
ENGINE_COMPONENT(UIIncrementableGauge);

void UIIncrementableGauge::SetRawValue(float value) {
  CurrentValue = value;
  const float v = engine::Clamp01(value);
  if (engine::RectTransform* rt = gaugeRect.get()) {
    engine::Vector2 old = rt->anchorMax();
    rt->SetAnchorMax(engine::Vector2(x ? v : old.x, y ? v : old.y));
  }
  if (engine::Image* image = gaugeImage.get()) image->SetFillAmount(v * imageMaxFillRatio);
}

void UIIncrementableGauge::SetTargetValue(float value, int32_t level) {
  if (value == targetValue && level == targetLevel) return;
  targetValue = engine::Clamp01(value);
  targetLevel = level;
}

void UIIncrementableGauge::QuickResetToLevel(int32_t level, float value) {
  targetValue = value;
  currentLevel = targetLevel = level;
  SetRawValue(value);
}

bool UIIncrementableGauge::IncValueToTarget(float target, float speed) {
  // A gauge already on its target takes the +1 branch, oversteps and is put back on the target, so
  // it rests without jitter.
  const float s = target - CurrentValue >= 0.f ? 1.f : -1.f;
  const float next = CurrentValue + s * world()->time().deltaTime * speed;
  // Overshoot is cut to the target: from 0.95 towards 1, a step of 0.08 gives 1.03, which is shown
  // as 1.
  const bool reached = (s > 0.f && next >= target) || (s < 0.f && next <= target);
  SetRawValue(reached ? target : next);
  return reached;
}

void UIIncrementableGauge::LevelTransition(bool smooth, int32_t deltaLevel, float target, float afterValue) {
  if (!smooth) {
    currentLevel += deltaLevel;
    SetRawValue(targetValue);
    return;
  }
  if (IncValueToTarget(target, levelincSpeed)) {
    currentLevel += deltaLevel;
    SetRawValue(afterValue);
  }
}

void UIIncrementableGauge::Awake() {
  currentLevel = 0;
  CurrentValue = 0.f;
  targetValue = 0.f;
  SetRawValue(0.f);
}

void UIIncrementableGauge::Update() {
  // With smooth level-ups, going from level 1 at 0.7 to level 2 at 0.2 fills to 1, restarts at 0
  // on level 2, then rises to 0.2.
  if (currentLevel < targetLevel)
    LevelTransition(smoothLevelUp, +1, 1.f, 0.f);  // fill to full, restart from empty a level up
  else if (currentLevel > targetLevel)
    LevelTransition(smoothLevelDown, -1, 0.f, 1.f);  // drain to empty, restart from full a level down
  else if (targetValue > CurrentValue)
    IncValueToTarget(targetValue, incSpeed);
  else
    IncValueToTarget(targetValue, decSpeed);
}

}  // namespace Nerak::Toolkit::UI
