// A scrollable view: dragging inside it moves its content (horizontally, vertically or both),
// with inertia after release and an elastic (or clamped) edge; the viewport (usually with a
// RectMask) clips it. A drag that starts on a row's button scrolls and does not click it.
//
//   {"type": "ScrollRect", "content": {"ref": "Picker/Viewport/Content"},
//    "viewport": {"ref": "Picker/Viewport"}, "horizontal": false, "vertical": true}
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: its own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;         // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the speed kept after one second
  Event<Vector2> onValueChanged;    // the normalised position

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(0.f); }
  // 0-1 on each axis: (0, 0) shows the bottom-left of the content, (0, 1) its top.
  Vector2 normalizedPosition();
  void SetNormalizedPosition(Vector2 p);
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
    v("onValueChanged", onValueChanged);
  }

 private:
  RectTransform* View() const;
  void UpdateBounds();
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);
  Rect viewBounds_, contentBounds_;
  Vector2 velocity_{0.f};
  Vector2 pointerStart_{0.f}, contentStart_{0.f}, prevPosition_{0.f};
  Rect prevContentBounds_, prevViewBounds_;
  bool dragging_ = false;
};

ENGINE_NAMED_ENUM_TRAITS(ScrollRect::MovementType)

}  // namespace engine
