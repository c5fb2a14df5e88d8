// Shows a render texture (what a camera with that target texture draws), stretched over the
// rectangle; uvRect picks the part shown.
//
//   {"type": "RawImage", "texture": {"asset": "ui/sketch_target.json"}, "uvRect": [0, 0, 1, 1]}
#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class RenderTexture;

class RawImage : public Graphic {
 public:
  RawImage();
  ~RawImage() override;
  std::shared_ptr<const RenderTexture> texture;
  Vector4 uvRect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height in 0-1, bottom-left origin

  const UiTexture* mainTexture() const override;
  void OnPopulateMesh(VertexHelper& vh) override;

  template <class V> void VisitFields(V& v) {
    Graphic::VisitFields(v);
    v("texture", texture);
    v("uvRect", uvRect);
  }

 private:
  class Target;
  std::unique_ptr<Target> target_;
};

}  // namespace engine
