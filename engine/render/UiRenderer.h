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

  void Render(World& world, int width, int height);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
