// One-line scene components: face the main camera, hide on the first frame, sit between two objects,
// draw in a sorting layer.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine { class Transform; }

namespace Nerak::Toolkit {

// Every frame, takes the main camera's world rotation (a billboard).
class FacingCamera : public engine::Component {
 public:
  void Update() override;
  template <class V> void VisitFields(V&) {}
};

// Deactivates its own object on its first frame.
class DisableOnStart : public engine::Component {
 public:
  void Start() override;
  template <class V> void VisitFields(V&) {}
};

class PlaceBetween : public engine::Component {
 public:
  engine::Ref<engine::Transform> obj1;
  engine::Ref<engine::Transform> obj2;
  // World position halfway between the two, when both are set.
  void Place();
  template <class V> void VisitFields(V& v) {
    v("obj1", obj1);
    v("obj2", obj2);
  }
  template <class C> static void VisitCalls(C& c) { c("Place", &PlaceBetween::Place); }
};

// Puts the mesh renderer of its object in a sorting layer and order, at creation.
class SortingLayer : public engine::Component {
 public:
  std::string SortingLayerName = "Default";
  int32_t SortingOrder = 0;
  void Awake() override { Apply(); }
  void Apply();
  template <class V> void VisitFields(V& v) {
    v("SortingLayerName", SortingLayerName);
    v("SortingOrder", SortingOrder);
  }
  template <class C> static void VisitCalls(C& c) { c("Apply", &SortingLayer::Apply); }
};

}  // namespace Nerak::Toolkit
