// Two components that keep an interface element over a point of the 3D world: a fixed position,
// or an object (a suspect's label, a popup over the player). Both align on their first frame and,
// with keepAligned, again every frame.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class UIAlignToWorldPosition : public engine::Component {
 public:
  engine::Vector3 targetPosition{0.f};  // world space
  bool keepAligned = false;
  engine::Ref<engine::RectTransform> rectTransform;  // its own, from the first frame

  void AlignNow();

  void Start() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("targetPosition", targetPosition);
    v("keepAligned", keepAligned);
    v("rectTransform", rectTransform);
  }
  template <class C> static void VisitCalls(C& c) { c("AlignNow", &UIAlignToWorldPosition::AlignNow); }
};

class UIAlignToWorldTarget : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;  // optional
  bool keepAligned = false;
  engine::Ref<engine::RectTransform> rectTransform;  // its own, from the first frame

  void Start() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("target", target);
    v("keepAligned", keepAligned);
    v("rectTransform", rectTransform);
  }
};
