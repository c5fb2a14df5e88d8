// Clips the graphics below it to its rectangle, for drawing and for touches (a scroll view's
// viewport). Nested masks clip to their intersection. Clipping is in screen space, so it assumes
// an unrotated mask.
//
//   {"type": "RectMask"}
#pragma once
#include "engine/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectMask final : public Component {
 public:
  // The clipping rectangle on the screen.
  Rect ScreenRect() const;

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V&) {}
};

}  // namespace engine
