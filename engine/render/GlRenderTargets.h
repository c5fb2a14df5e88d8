// Framebuffers of the render textures that cameras draw into, made on first use and kept while
// the renderer lives; the interface renderer samples their colour textures.
#pragma once
#include <cstdint>
#include <unordered_map>

namespace engine {

class RenderTexture;

class GlRenderTargets {
 public:
  GlRenderTargets() = default;
  ~GlRenderTargets();
  GlRenderTargets(const GlRenderTargets&) = delete;
  GlRenderTargets& operator=(const GlRenderTargets&) = delete;

  // Binds the texture's framebuffer (made or resized as needed) and its viewport; false when the
  // framebuffer cannot be made (the camera is then skipped).
  bool Begin(const RenderTexture& texture);
  // Back to the window's framebuffer and viewport.
  void End(int width, int height);
  // The colour texture of a target a camera has drawn into; 0 when there is none yet.
  uint32_t ColorTexture(const RenderTexture& texture) const;

 private:
  struct Target {
    uint32_t fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool hasDepth = false;
  };
  void Release(Target& t);
  std::unordered_map<const RenderTexture*, Target> targets_;
};

}  // namespace engine
