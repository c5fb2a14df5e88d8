// Draws the world's canvases over the 3D scene: the interface's batched geometry (built headless)
// with premultiplied alpha, one draw per texture and state change.
#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class World;
class GlResources;

class UiRenderer {
 public:
  explicit UiRenderer(const GlResources& targets);  // needs a current GL context
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Builds the frame's draw list and starts getting its textures ready (glyphs baked, pictures
  // decoded) on another thread, while the scene is drawn; Render waits for that. Optional: Render
  // does it all when it was not called.
  void Begin(World& world);
  void Render(World& world, int width, int height);
  // One one-pixel draw into the bound framebuffer, in Render's states, with shade program and
  // texture kind number `step` (plain colour; a picture from a camera's texture, from a mipmapped
  // page; glyph distances), so that a software driver has built its code for it before a frame
  // needs it. False once `step` is past the last.
  bool WarmUpStep(int step);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
