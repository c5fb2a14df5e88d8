// Interface drawing. The canvases' geometry is not built yet: this draws nothing so far.
#include "engine/render/UiRenderer.h"

#include "engine/render/GlRenderTargets.h"

namespace engine {

struct UiRenderer::State {
  const GlRenderTargets* targets = nullptr;
};

UiRenderer::UiRenderer(const GlRenderTargets& targets) : state_(std::make_unique<State>()) {
  state_->targets = &targets;
}
UiRenderer::~UiRenderer() = default;

void UiRenderer::Render(World&, int, int) {}

}  // namespace engine
