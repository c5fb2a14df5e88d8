// What the window draws for an object: a mesh (from a model, or a built-in shape) with one
// material per sub-mesh, tinted, scaled and offset in the object's space. Objects without one are
// not drawn (colliders can be shown for debugging).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;  // {"asset": "models/x.gltf#Name"}; none: the built-in `shape`
  PrimitiveShape shape = PrimitiveShape::Cube;
  // One per sub-mesh (the last one serves the rest); none: the default white material.
  std::vector<std::shared_ptr<const Material>> materials;
  Color color{1.f, 1.f, 1.f, 1.f};  // sRGB tint multiplied with the material's base colour
  Vector3 size{1.f};
  Vector3 offset{0.f};
  // Motion that is only seen, never simulated (pickups turning and floating): degrees per second
  // about the object's own up axis, and an up-and-down of this height (units) and rate (per second).
  float spinSpeed = 0.f;
  float bobHeight = 0.f;
  float bobSpeed = 1.f;
  // Opaque renderers are drawn by increasing drawOrder: large surfaces behind everything (the
  // ground, floors) come last, so what stands on them hides them before they are shaded.
  int32_t drawOrder = 0;
  // Draw-order group and order within it, for shapes that overlap on screen (set by SortingLayer).
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;

  // The mesh drawn: `mesh`, else the built-in shape.
  const Mesh& DrawnMesh() const;
  const Material& MaterialFor(size_t subMesh) const;

  template <class V> void VisitFields(V& v) {
    v("mesh", mesh);
    v("shape", shape);
    v("materials", materials);
    v("color", color);
    v("size", size);
    v("offset", offset);
    v("spinSpeed", spinSpeed);
    v("bobHeight", bobHeight);
    v("bobSpeed", bobSpeed);
    v("drawOrder", drawOrder);
  }
};

// How the renderers on this object and below are drawn (the nearest one above a renderer wins).
class RenderStyle : public Component {
 public:
  RenderLook look = RenderLook::Normal;
  template <class V> void VisitFields(V& v) { v("look", look); }
};

// A soft round shadow on the ground under the object (at the object's own height), sized in
// world units; cheaper than a shadow map and what a bright toy-like scene wants.
class BlobShadow : public Component {
 public:
  float radius = 0.5f;
  float opacity = 0.35f;
  Vector3 offset{0.f};  // from the object, in world axes
  template <class V> void VisitFields(V& v) {
    v("radius", radius);
    v("opacity", opacity);
    v("offset", offset);
  }
};

}  // namespace engine
