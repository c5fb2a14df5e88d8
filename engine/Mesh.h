// Drawable geometry and how it looks: meshes (shared, read-only vertex data, from models or built in
// code) and materials (base colour, texture, emissive, unlit, vertex colour, blending). Both are
// definition assets, so every world shares one copy; the renderer uploads them once.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Math.h"

namespace engine {

// "Opaque", "Blend" (alpha), "Additive" in content.
enum class AlphaMode : int32_t { Opaque = 0, Blend = 1, Additive = 2 };
// How renderers are drawn: "Normal" (lit, in colour) or "Sketch" (pencil lines and hatching on
// paper; the sketch of the culprit).
enum class RenderLook : int32_t { Normal = 0, Sketch = 1 };

// Colours of materials are sRGB as picked; the renderer lights in linear space.
class Material : public Asset {
 public:
  std::string name;
  Color baseColor{1.f, 1.f, 1.f, 1.f};
  std::string texture;            // content path of a PNG multiplied with the base colour; "" none
  Color emissive{0.f, 0.f, 0.f, 1.f};  // added after lighting (rgb), so it glows in shade too
  bool unlit = false;             // base colour only: icons, sky props, glows
  bool vertexColor = true;        // multiply with the mesh's vertex colours
  bool doubleSided = false;
  AlphaMode alphaMode = AlphaMode::Opaque;

  template <class V> void VisitFields(V& v) {
    v("name", name);
    v("baseColor", baseColor);
    v("texture", texture);
    v("emissive", emissive);
    v("unlit", unlit);
    v("vertexColor", vertexColor);
    v("doubleSided", doubleSided);
    v("alphaMode", alphaMode);
  }
};

struct MeshVertex {
  Vector3 position{0.f};
  Vector3 normal{0.f, 1.f, 0.f};
  Vector2 uv{0.f};
  Color color{1.f};  // linear
};

// Triangles with one material slot per sub-mesh (a model's primitives).
class Mesh : public Asset {
 public:
  struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    int32_t material = 0;  // slot in the renderer's material list
  };
  std::string name;
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;
  Vector3 boundsMin{0.f}, boundsMax{0.f};
  bool hasVertexColors = false;

  void ComputeBounds();
  template <class V> void VisitFields(V& v) { v("name", name); }
};

// Unit shapes centred on the origin (a cube and a quad of side 1, a sphere, capsule and cylinder of
// diameter 1 and height 1), built once per process and shared.
enum class PrimitiveShape : int32_t { Cube = 0, Sphere = 1, Capsule = 2, Quad = 3, Cylinder = 4 };
std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveShape shape);
// The material of objects that name none: white, lit.
std::shared_ptr<const Material> DefaultMaterial();

}  // namespace engine

// Named enum support in content.
#include "engine/FieldTraitsFwd.h"
namespace engine {
ENGINE_NAMED_ENUM_TRAITS(AlphaMode)
ENGINE_NAMED_ENUM_TRAITS(RenderLook)
}  // namespace engine
