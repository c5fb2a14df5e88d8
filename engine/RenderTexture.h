// A texture that a camera draws into and an interface raw image shows (the culprit's sketch is a
// character drawn by its own camera). A definition asset: its size is authored; the window's
// renderer makes the GPU side on first use.
#pragma once
#include <cstdint>

#include "engine/Content.h"

namespace engine {

class RenderTexture : public Asset {
 public:
  int32_t width = 512;
  int32_t height = 512;
  bool depth = true;  // a depth buffer for 3D drawing

  float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f; }

  template <class V> void VisitFields(V& v) {
    v("width", width);
    v("height", height);
    v("depth", depth);
  }
};

}  // namespace engine
