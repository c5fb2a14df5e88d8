// The rectangle of an interface element, beside its object's Transform: anchors (a region of
// the parent's rectangle, 0-1 on each axis), a pivot (0-1 in its own rectangle), the pivot's
// offset from the anchors (anchoredPosition) and the size beyond the anchored region
// (sizeDelta). The layout turns these into the rectangle and the Transform's local position; the
// Transform's scale and rotation still apply below the pivot. A parent without a RectTransform
// counts as a point.
//
//   {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//    "anchoredPosition": [0, -40], "sizeDelta": [-80, 200]}
//
// Layout is recomputed only where something changed: setters mark the element, a parent whose
// rectangle changed marks its children. A write of the Transform's local position made after the
// element exists (an animation of localPosition, code that places a clone) is taken over as the
// new anchored position at the next layout; a "position" written in content is not (content
// places interface elements with anchoredPosition).
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;
class UiSystem;

// The anchored position as stored: its value and the Transform change count it agrees with
// (unknown for elements read from content until first seen; zero for clones, whose Transform
// starts afresh, so a clone placed before its first layout keeps that place).
struct RectAnchoredPosition {
  static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
  Vector2 value{0.f};
  uint32_t baseline = kUnknown;
};
template <>
struct FieldTraits<RectAnchoredPosition, void> {
  static void Copy(RectAnchoredPosition& d, const RectAnchoredPosition& s, const CloneContext&) {
    d.value = s.value;
    d.baseline = 0;
  }
  static void Read(RectAnchoredPosition& d, const nlohmann::ordered_json& j, ReadContext& ctx);
  static void Write(const RectAnchoredPosition& s, nlohmann::ordered_json& j, const WriteContext& ctx);
};

class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 mn, Vector2 mx);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // Size along one axis, keeping the anchors (the size beyond them changes).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors at one edge of the parent, `inset` from it, with this size along that axis.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rectangle in its own space (the pivot at the origin); brings the layout up to date.
  Rect rect() const;
  Vector2 size() const { return rect().size(); }
  // Corners in world space (screen pixels under a canvas): bottom-left, top-left, top-right,
  // bottom-right.
  void GetWorldCorners(Vector3 corners[4]) const;
  void GetLocalCorners(Vector3 corners[4]) const;
  // The smallest screen rectangle around the world corners.
  Rect ScreenBounds() const;
  // A screen point in this rectangle's space; false when the element is flattened to nothing.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;
  bool ContainsScreenPoint(Vector2 screenPoint) const;

  RectTransform* parentRect() const;
  // The RectTransform of an object, or null (a quicker lookup than GetComponent: layout asks often).
  static RectTransform* Of(const GameObject& go);
  // The nearest canvas at or above this element (the root one or a nested canvas that keeps its
  // own drawing order); null outside any canvas.
  Canvas* canvas() const;

  // ---- used by the layout ----
  void MarkDirty();
  bool dirty() const { return dirty_; }
  // Recomputes the rectangle from the parent's (which must be up to date); true when it changed.
  bool Recompute();
  bool Recompute(RectTransform* parent, UiSystem* ui);
  // Dirty without queueing: the caller lays it out at once.
  void SetDirtyFlag() { dirty_ = true; }
  // Canvas roots drive their own rectangle and transform.
  void SetDriven(const Rect& r);
  uint32_t rectVersion() const { return rectVersion_; }
  bool parentChanged() const { return bound_ && parentSeen_.GetObject() != parentRect(); }
  // Layout groups and size fitters enabled on this object (kept by them).
  int layoutGroups = 0;
  int layoutControllers = 0;
  const Rect& cachedRect() const { return rect_; }

  void OnEnable() override;
  void OnDisable() override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("anchoredPosition", anchored_);
    v("sizeDelta", sizeDelta_);
  }

 private:
  void Adopt() const;  // takes over a direct write of the Transform's local position
  void Sync() const;   // layout up to date (in the scene), then Adopt
  void Place();        // the Transform's local position from the anchored position
  Vector2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
  mutable RectAnchoredPosition anchored_;
  Vector2 sizeDelta_{100.f, 100.f};
  Rect rect_;
  Vector2 ref_{0.f};           // anchor reference point in the parent's space
  uint32_t& seenLocal() const;
  uint32_t rectVersion_ = 0;
  RefBase parentSeen_;
  bool bound_ = false;         // ref_ and the Transform agree
  bool dirty_ = true;
  bool driven_ = false;
};

}  // namespace engine
