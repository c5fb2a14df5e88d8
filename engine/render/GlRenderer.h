// OpenGL 3.3 core renderer: draws every live MeshRenderer from the world's main camera with one
// directional light; optionally the colliders too.
#pragma once
#include <cstdint>
#include <unordered_map>

namespace engine {

class World;
class Mesh;

class GlRenderer {
 public:
  GlRenderer();  // needs a current GL context
  ~GlRenderer();
  void Render(World& world, int width, int height);
  bool showColliders = false;

 private:
  struct GpuMesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
  };
  const GpuMesh& Upload(const Mesh& mesh);
  uint32_t program_ = 0;
  int uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
};

}  // namespace engine
