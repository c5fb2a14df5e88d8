// Builds the draw list of a world's canvases: each graphic's geometry moved to the screen with
// its widget groups' opacity, tint and clipping, then ordered so that graphics of one texture
// draw together wherever no graphic of another texture lies between them on the screen.
#pragma once
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

struct UiSystem::Batcher {
  struct Item {
    const UiTexture* texture;
    uint32_t firstIndex, indexCount;  // in `indices`
    Rect bounds;
    int level;
  };
  VertexHelper vh;
  std::vector<Item> items;
  std::vector<uint32_t> indices;
  std::vector<float> groupAlpha;
  std::vector<Vector4> clips;
  std::vector<const UiTexture*> levelTextures;

  void Build(const std::vector<Canvas*>& canvases, UiDrawList& out, int screenWidth, int screenHeight);

 private:
  void Collect(Canvas& canvas, UiDrawList& out);
  void Emit(UiDrawList& out);
};

}  // namespace engine
