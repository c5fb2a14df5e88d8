// OpenGL 3.3 core renderer: draws every live MeshRenderer from the world's main camera with one
// directional light; optionally the colliders too. Cameras with a target texture draw into it
// first; the interface's canvases are drawn last, over the scene.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class World;
class Camera;
class GlRenderTargets;
class UiRenderer;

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
  // One camera's view of the scene into the bound framebuffer (the window or a render texture).
  void RenderView(World& world, Camera* cam, int width, int height);
  std::unique_ptr<GlRenderTargets> targets_;
  std::unique_ptr<UiRenderer> ui_;
  uint32_t program_ = 0;
  int uMvp_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1;
  Mesh meshes_[5];
};

}  // namespace engine
