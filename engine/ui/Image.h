// A picture from a sprite (or a plain colour without one): simple (stretched over the rectangle,
// optionally keeping the picture's aspect), sliced (nine parts, the borders unstretched), or
// filled (a share of it, cut horizontally, vertically or radially around a corner, an edge's
// middle or the centre - gauges, countdown rings).
//
//   {"type": "Image", "sprite": "ui/ui.json#ring", "imageType": "Filled", "fillMethod": "Radial360",
//    "fillOrigin": 2, "fillClockwise": true, "fillAmount": 0.75, "color": [1, 0.79, 0.24, 1]}
//
// Fill origins: horizontal 0 left, 1 right; vertical 0 bottom, 1 top; radial 90 the corner
// 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right; radial 180 the edge 0 bottom, 1 left,
// 2 top, 3 right; radial 360 the start 0 bottom, 1 right, 2 top, 3 left.
#pragma once
#include "engine/FieldTraitsFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic, public ILayoutElement {
 public:
  enum class Type { Simple = 0, Sliced = 1, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

  SpriteRef sprite;
  // Shown instead of `sprite` while set (a button's sprite-swap transition).
  SpriteRef overrideSprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  int32_t fillOrigin = 0;
  bool fillClockwise = true;
  // Canvas units per sprite pixel divide by this (a sliced card's corners at half size: 2).
  float pixelsPerUnitMultiplier = 1.f;
  // Touches on parts more transparent than this pass through (0: the whole rectangle hits).
  float alphaHitTestMinimumThreshold = 0.f;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  const Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
  // Sizes the rectangle to the sprite's pixels.
  void SetNativeSize();

  const UiTexture* mainTexture() const override;
  void OnPopulateMesh(VertexHelper& vh) override;
  bool Raycast(Vector2 screenPoint) const override;
  float PreferredSize(int axis) const override;
  float MinSize(int axis) const override { return 0.f; }

  template <class V> void VisitFields(V& v) {
    Graphic::VisitFields(v);
    v("sprite", sprite);
    v("imageType", type);
    v("preserveAspect", preserveAspect);
    v("fillCenter", fillCenter);
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillClockwise", fillClockwise);
    v("fillAmount", fillAmount_);
    v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    v("alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
  }

 private:
  Rect DrawingRect() const;
  void FillSimple(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const;
  void FillSliced(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const;
  void FillFilled(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const;
  float fillAmount_ = 1.f;
};

ENGINE_NAMED_ENUM_TRAITS(Image::Type)
ENGINE_NAMED_ENUM_TRAITS(Image::FillMethod)

}  // namespace engine
