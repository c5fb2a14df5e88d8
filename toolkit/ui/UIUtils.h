// Interface helpers the game reaches from the world side: whether a touch belongs to the
// interface, and placing an interface element over a point of the 3D world.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace Nerak::Toolkit {

// Marks an interface element whose area swallows touches (a panel behind buttons, an invisible
// hit area): a touch that starts on it never reaches the game.
class UIInputBlocker : public engine::Component {
 public:
  template <class V> void VisitFields(V&) {}
};

struct UIUtils {
  // True when the screen position is over a button or a UIInputBlocker: each element under it,
  // front to back, is asked about its own object only (not its parents); labels and panels
  // without either let the touch through.
  static bool IsInputBlocked(engine::Vector2 inputPos);
  // Moves the element over the world point as the main camera sees it, offset by `delta` canvas
  // units; a point at or behind the camera leaves it where it is. Assumes a screen-space canvas
  // and a parent neither rotated nor scaled relative to it.
  static void AlignToWorldPosition(const engine::Vector3& targetWorldPosition, engine::RectTransform* uiObjectToAlign,
                                   engine::Vector2 delta);
  static void AlignToWorldObject(const engine::Transform* worldObject, engine::RectTransform* uiObjectToAlign);
};

}  // namespace Nerak::Toolkit
