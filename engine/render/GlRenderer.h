// OpenGL 3.3 core renderer: draws every live MeshRenderer from the world's main camera with one
// directional light; optionally the colliders too.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class World;

class GlRenderer {
 public:
  GlRenderer();  // needs a current GL context
  ~GlRenderer();
  void Render(World& world, int width, int height);
  bool showColliders = false;

 private:
  struct Mesh {
    uint32_t vao = 0, vbo = 0;
    int count = 0;
  };
  Mesh Upload(const std::vector<float>& interleaved);
  uint32_t program_ = 0;
  int uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1;
  Mesh meshes_[5];
};

}  // namespace engine
