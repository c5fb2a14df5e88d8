// A 0-1 bar that moves towards its target at fixed speeds instead of jumping, and rolls over
// whole levels: a level gained fills to full and restarts from empty, a level lost drains to empty
// and restarts from full, one level per frame at most. It drives a bar's maximum anchor, an
// image's fill amount, or both.
//
//   {"type": "UIIncrementableGauge", "incSpeed": 0.8, "decSpeed": 2, "gaugeImage": {"ref": "Ring"},
//    "imageMaxFillRatio": 1, "smoothLevelUp": true}
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
class Image;
}  // namespace engine

namespace Nerak::Toolkit::UI {

enum class GaugeDirection { HORIZONTAL = 0, VERTICAL = 1 };

class UIIncrementableGauge : public engine::Component {
 public:
  float incSpeed = 1.f;       // units per second rising towards the target
  float decSpeed = 1.f;       // otherwise
  float levelincSpeed = 1.f;  // of a smooth roll-over
  engine::Ref<engine::RectTransform> gaugeRect;  // optional: its maximum anchor is driven
  engine::Ref<engine::Image> gaugeImage;         // optional: its fill amount is driven
  float imageMaxFillRatio = 1.f;                 // fill amount at a full gauge
  bool x = false;                                // drive the horizontal maximum anchor
  bool y = false;                                // drive the vertical one
  bool smoothLevelUp = false;
  bool smoothLevelDown = false;
  int32_t currentLevel = 0;
  int32_t targetLevel = 0;
  float CurrentValue = 0.f;  // on display; may lie outside 0-1, the display clamps
  float targetValue = 0.f;

  // Shows `value` at once (kept unclamped in CurrentValue, displayed clamped).
  void SetRawValue(float value);
  // A new target (the value clamped to 0-1) when it differs from the current one.
  void SetTargetValue(float value, int32_t level);
  // Jumps to the level and value without animation.
  void QuickResetToLevel(int32_t level, float value);
  // One step towards `target` at `speed`; true when it got there.
  bool IncValueToTarget(float target, float speed);
  // One step of a roll-over by deltaLevel: at once, or moving to `target` first and then
  // restarting from `afterValue`.
  void LevelTransition(bool smooth, int32_t deltaLevel, float target, float afterValue);

  void Awake() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("incSpeed", incSpeed);
    v("decSpeed", decSpeed);
    v("levelincSpeed", levelincSpeed);
    v("gaugeRect", gaugeRect);
    v("gaugeImage", gaugeImage);
    v("imageMaxFillRatio", imageMaxFillRatio);
    v("x", x);
    v("y", y);
    v("smoothLevelUp", smoothLevelUp);
    v("smoothLevelDown", smoothLevelDown);
    v("currentLevel", currentLevel);
    v("targetLevel", targetLevel);
    v("CurrentValue", CurrentValue);
    v("targetValue", targetValue);
  }
  template <class C> static void VisitCalls(C& c) { c("SetRawValue", &UIIncrementableGauge::SetRawValue); }
};

}  // namespace Nerak::Toolkit::UI
