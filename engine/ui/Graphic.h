// Base of everything an interface draws and touches hit: a colour, whether it takes ray-casts,
// a virtual hit test and a virtual geometry fill. Geometry is rebuilt for every drawn frame from
// OnPopulateMesh, in the rectangle's own space; the canvas batcher moves it to the screen.
//
//   {"type": "Image", "color": [1, 0.54, 0, 1], "raycastTarget": true}
//
// A plain Graphic draws its rectangle in its colour.
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color{1.f, 1.f, 1.f, 1.f};
  // Whether it takes touches (its canvas keeps a list of those that do).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on);
  // Grows (negative: shrinks) the area touches hit beyond the rectangle: left, bottom, right, top.
  Vector4 raycastPadding{0.f};

  RectTransform* rectTransform() const;
  // The canvas that draws it (see RectTransform::canvas).
  Canvas* canvas() const;

  // The texture its triangles sample; none for solid colour.
  virtual const UiTexture* mainTexture() const { return nullptr; }
  // Fills the geometry in its rectangle's space (the pivot at the origin); colours include the
  // graphic's own colour. The base fills its rectangle with its colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  // Geometry is rebuilt every drawn frame, so these only serve graphics that keep their own
  // caches; a graphic that draws nothing overrides them to do nothing.
  virtual void SetVerticesDirty() {}
  virtual void SetMaterialDirty() {}
  void SetAllDirty() {
    SetVerticesDirty();
    SetMaterialDirty();
    SetLayoutDirty();
  }
  // Layout groups and size fitters above it take its new preferred size.
  void SetLayoutDirty();

  // Hit test of a screen point that lies in the rectangle (padding included): the base refuses
  // points where a widget group above stops ray-casts or a rectangle mask above clips.
  virtual bool Raycast(Vector2 screenPoint) const;
  // The rectangle test the ray-caster runs first (it keeps its own cache of it); the padding is
  // read again whenever the layout or the element's place changes.
  bool HitArea(Vector2 screenPoint) const;

  // Fades of the tint that multiplies the colour (selectable transitions, toggles' check marks),
  // on unscaled or game time. A duration of 0 sets it at once.
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color tint() const;
  bool tintFading() const;

  void OnEnable() override;
  void OnDisable() override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("color", color);
    v("raycastTarget", raycastTarget_);
    v("raycastPadding", raycastPadding);
  }

 private:
  bool raycastTarget_ = true;
  void Fade(const Color& target, float duration, bool ignoreTimeScale);
  double Now(bool unscaled) const;
  mutable RectTransform* rect_ = nullptr;
  Color tintFrom_{1.f}, tintTo_{1.f};
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeUnscaled_ = true;
};

}  // namespace engine
