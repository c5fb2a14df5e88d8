// What the window draws for an object: a lit primitive shape with a colour, scaled and offset in
// the object's space. Objects without one are not drawn (colliders can be shown for debugging).
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class PrimitiveShape : int32_t { Cube = 0, Sphere = 1, Capsule = 2, Quad = 3, Cylinder = 4 };

class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Cube;
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  Vector3 size{1.f};
  Vector3 offset{0.f};
  // Draw-order group and order within it, for shapes that overlap on screen (set by SortingLayer).
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;
  template <class V> void VisitFields(V& v) {
    v("shape", shape);
    v("color", color);
    v("size", size);
    v("offset", offset);
  }
};

}  // namespace engine
