// Scroll views: dragging, inertia, elastic and clamped edges.
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Scrolls by changing the content's anchored position, from the pointer during a drag and from
// velocity or an edge spring in LateUpdate. UpdateBounds measures view and content in the
// viewport's space, CalculateOffset tells how far a move would pull the content off an edge, and
// SetContentPosition applies the result and measures again. The drag handlers leave speed to
// LateUpdate, which derives it from the movement between frames, so the content glides on after
// release.
ENGINE_COMPONENT(ScrollRect);

namespace {
constexpr EnumName<ScrollRect::MovementType> kMovementTypes[] = {{ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                                                                 {ScrollRect::MovementType::Elastic, "Elastic"},
                                                                 {ScrollRect::MovementType::Clamped, "Clamped"}};
// Pulling past the edge by `overStretch` moves the content less and less.
float RubberDelta(float overStretch, float viewSize) {
  if (viewSize <= 0.f) return 0.f;
  // The result grows with the pull but stays below viewSize: in a view of 550, a pull of 100 gives
  // (1 - 1 / 1.1) * 550 = 50.
  return (1.f - 1.f / (std::abs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize * Sign(overStretch);
}
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(ScrollRect::MovementType, kMovementTypes, "movement type")

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = View();
  RectTransform* c = content.get();
  if (!view || !c) return;
  viewBounds_ = view->rect();
  // the content's corners in the viewport's space
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 mn(1e30f), mx(-1e30f);
  for (auto& w : corners) {
    Vector2 local;
    if (!view->ScreenPointToLocal(Vector2(w), local)) continue;
    mn = glm::min(mn, local);
    mx = glm::max(mx, local);
  }
  // No corner could be converted, so the bounds collapse to the origin.
  if (mn.x > mx.x) mn = mx = Vector2(0.f);
  // content smaller than the view behaves as if it filled it, around its pivot
  Vector2 size = mx - mn, vs = viewBounds_.size(), pivot = c->pivot();
  // Example: view height 300, content 100, pivot 1: all 200 of padding goes below, so the content
  // stays at the top with nothing to scroll.
  for (int a = 0; a < 2; ++a)
    if (size[a] < vs[a]) {
      float extra = vs[a] - size[a];
      mn[a] -= extra * pivot[a];
      mx[a] += extra * (1.f - pivot[a]);
    }
  contentBounds_ = Rect::MinMax(mn, mx);
}

// Returns the correction to add after moving by `delta`. If the view spans 0 to 300 and the
// content would span 20 to 620, it is -20. Locked axes give 0.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset(0.f);
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min() + delta, mx = contentBounds_.max() + delta;
  if (horizontal) {
    if (mn.x > viewBounds_.xMin()) offset.x = viewBounds_.xMin() - mn.x;
    else if (mx.x < viewBounds_.xMax()) offset.x = viewBounds_.xMax() - mx.x;
  }
  if (vertical) {
    if (mx.y < viewBounds_.yMax()) offset.y = viewBounds_.yMax() - mx.y;
    else if (mn.y > viewBounds_.yMin()) offset.y = viewBounds_.yMin() - mn.y;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) {
    c->SetAnchoredPosition(p);
    UpdateBounds();
  }
}

Vector2 ScrollRect::normalizedPosition() {
  UpdateBounds();
  Vector2 out(0.f);
  for (int a = 0; a < 2; ++a) {
    float range = contentBounds_.size()[a] - viewBounds_.size()[a];
    // With the view at 0 to 300 and content at -150 to 450, the range is 300 and the result 150 /
    // 300 = 0.5. Without a range to divide by, it is 0 or 1.
    out[a] = range > 0.f ? (viewBounds_.min()[a] - contentBounds_.min()[a]) / range : (viewBounds_.min()[a] > contentBounds_.min()[a] ? 1.f : 0.f);
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
  UpdateBounds();
  RectTransform* c = content.get();
  if (!c) return;
  Vector2 p = c->anchoredPosition();
  for (int a = 0; a < 2; ++a) {
    float range = contentBounds_.size()[a] - viewBounds_.size()[a];
    float want = viewBounds_.min()[a] - Clamp01(n[a]) * range;  // where the content's minimum edge goes
    p[a] += want - contentBounds_.min()[a];
  }
  SetContentPosition(p);
  // Leftover speed would carry the content away from the position just set.
  velocity_ = Vector2(0.f);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2(0.f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!view || !content) return;
  UpdateBounds();
  // from where the finger went down, so the content stays under it through the drag threshold
  if (!view->ScreenPointToLocal(e.pressPosition, pointerStart_)) return;
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* view = View();
  if (!dragging_ || !view || !content) return;
  Vector2 local;
  if (!view->ScreenPointToLocal(e.position, local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not added up event by event, so corrections at the edge
  // do not build up into drift.
  Vector2 pos = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(pos - content->anchoredPosition());
  pos += offset;
  if (movementType == MovementType::Elastic) {
    // The offset has already brought the content back to the edge; this lets part of the pull
    // through. An offset of -100 in a view of 550 leaves it 50 past the edge.
    if (offset.x != 0.f) pos.x -= RubberDelta(offset.x, viewBounds_.width);
    if (offset.y != 0.f) pos.y -= RubberDelta(offset.y, viewBounds_.height);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2(0.f);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  float dt = world()->time().unscaledDeltaTime;
  // The drag speed below divides by dt.
  if (!(dt > 0.f)) return;
  Vector2 offset = CalculateOffset(Vector2(0.f));
  if (!dragging_ && (offset != Vector2(0.f) || velocity_ != Vector2(0.f))) {
    Vector2 pos = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType == MovementType::Elastic && offset[a] != 0.f) {
        float speed = velocity_[a];
        // Springs towards the edge, with `speed` carried from frame to frame. The floor keeps the
        // smoothing time above zero.
        pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, std::max(elasticity, 1e-3f), 1e30f, dt);
        if (std::abs(speed) < 1.f) speed = 0.f;
        velocity_[a] = speed;
      } else if (inertia) {
        // Raising to dt makes the slowdown independent of frame rate: at 0.135, a speed of 1000 is
        // 135 after one second.
        velocity_[a] *= std::pow(Clamp01(decelerationRate), dt);
        if (std::abs(velocity_[a]) < 1.f) velocity_[a] = 0.f;
        pos[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.f;
      }
    }
    if (movementType == MovementType::Clamped) pos += CalculateOffset(pos - c->anchoredPosition());
    SetContentPosition(pos);
  }
  if (dragging_ && inertia) {
    Vector2 v = (c->anchoredPosition() - prevPosition_) / dt;
    // Blends towards the latest speed, about a sixth of the way at 60 frames per second, so one
    // uneven frame does not decide the glide.
    velocity_ = velocity_ + (v - velocity_) * Clamp01(dt * 10.f);
  }
  // Comparing the bounds as well reports a resized view or content that did not move.
  if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) || c->anchoredPosition() != prevPosition_)
    onValueChanged.Invoke(normalizedPosition());
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
  prevPosition_ = c->anchoredPosition();
}

void ScrollRect::Validate(Validation& v) const {
  if (!content) v.Problem("a ScrollRect without content");
}

}  // namespace engine
