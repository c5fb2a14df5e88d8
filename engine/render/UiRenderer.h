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

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
