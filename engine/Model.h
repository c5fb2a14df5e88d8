// A glTF 2.0 model loaded as content: its meshes and materials (shared assets, addressed as
// "models/x.gltf#Name") and its node hierarchy, which the template library turns into template
// objects like any other (engine/README.md says how a template names a model and its nodes).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Mesh.h"

namespace engine {

class Content;

class Model : public Asset {
 public:
  struct Node {
    std::string name;
    Vector3 position{0.f};
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    Vector3 scale{1.f};
    int32_t mesh = -1;
    std::vector<int32_t> children;
  };
  std::vector<std::shared_ptr<const Mesh>> meshes;
  // Per mesh, the material of each of its sub-meshes.
  std::vector<std::vector<std::shared_ptr<const Material>>> meshMaterials;
  std::vector<std::shared_ptr<const Material>> materials;
  std::vector<Node> nodes;
  std::vector<int32_t> roots;  // the default scene's root nodes

  // A mesh or material by name; null when there is none.
  std::shared_ptr<const Mesh> FindMesh(std::string_view name) const;
  std::shared_ptr<const Material> FindMaterial(std::string_view name) const;
  template <class V> void VisitFields(V&) {}
  // Every picture its materials name exists (engine/Validation.h).
  void Validate(Validation& v) const;
};

// True for the file names that LoadModel reads (.gltf with its .bin buffers, or .glb).
bool IsModelPath(std::string_view relPath);
// Parses a model file of the content folder; throws AuthoringError naming the file and the fault.
// Coordinates are turned from glTF's right-handed frame into the engine's left-handed one.
std::shared_ptr<Model> LoadModel(Content& content, std::string_view relPath);

}  // namespace engine
