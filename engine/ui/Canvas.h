// A screen-space canvas: the root of an interface drawn over the scene. Its rectangle is the
// screen divided by its scale factor (from a CanvasScaler beside it, else 1), so one layout
// written for the reference resolution fits every screen. Canvases draw in ascending sorting
// order (later ones over earlier ones); a canvas nested in another draws with its parent unless
// it overrides the sorting.
//
//   {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 10},
//                                  {"type": "CanvasScaler", "referenceResolution": [1080, 1920]}]}
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Graphic;
class RectMask;
class RectTransform;
class WidgetGroup;
class CanvasScaler;
class GameObject;
class Transform;

class Canvas : public Component {
 public:
  int32_t sortingOrder = 0;
  bool overrideSorting = false;  // a nested canvas with its own place in the drawing order

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Draws (and takes touches) as a canvas of its own: a root, or a nested canvas that overrides
  // the sorting.
  bool drawsOnItsOwn() const { return isRootCanvas() || overrideSorting; }
  RectTransform* rectTransform() const;
  // Brings the layout of every canvas of the current world up to date.
  static void ForceUpdateCanvases();

  // ---- the elements it draws, in hierarchy order (kept by the interface system) ----
  struct Element {
    Graphic* graphic;
    int group;  // innermost widget group above it, -1 for none
    int mask;   // innermost rectangle mask above it, -1 for none
    // the ray-caster's cache: the rectangle (with the graphic's padding) and the inverse of the
    // 2D part of the world matrix, as of this world-matrix version
    const Transform* transform = nullptr;
    const RectTransform* rect = nullptr;
    uint32_t version = 0;
    bool valid = false, flat = false;
    float inverse[6] = {1, 0, 0, 1, 0, 0};
    Rect hit;
  };
  struct GroupNode {
    WidgetGroup* group;
    int parent;
  };
  struct MaskNode {
    RectMask* mask;
    int parent;
  };
  const std::vector<Element>& elements();
  // The indices of the elements whose graphic takes touches, ascending.
  const std::vector<uint32_t>& touchable() { elements(); return touchable_; }
  const std::vector<GroupNode>& groups() { elements(); return groups_; }
  const std::vector<MaskNode>& masks() { elements(); return masks_; }
  void MarkContentDirty() { contentDirty_ = true; }
  // A graphic of this canvas's list switched off or left: it is taken out where it stands
  // (the rest keeps its order), or the list is rebuilt when it is not there.
  void GraphicLeft(const Graphic* g);
  // A graphic at or below this canvas switched on: it is put in its place in hierarchy order
  // when the list is otherwise up to date (`inOrder`: no move at or below a canvas waits to be
  // looked at, so the list's order is the hierarchy's); else the list is rebuilt.
  void GraphicArrived(Graphic* g, bool inOrder);
  // `moved` left a place at or below this canvas: the list is rebuilt when it holds anything of
  // that subtree (an object switched off before it moved took its graphics out already). The
  // list's pointers must all be live.
  void SubtreeLeft(const Transform& moved);
  // Whether element i's rectangle holds a screen point (the cached test ray-casts run first).
  // `layoutStamp` changes whenever any rectangle was laid out again.
  bool HitsRectangle(size_t i, Vector2 p, uint64_t layoutStamp);
  // Roots: scale and rectangle from the screen; true when they changed.
  bool UpdateRoot(int screenWidth, int screenHeight);
  // Whether the layout pass would find nothing to do for this root, without working out the
  // scale: it is switched off (the pass passes it by), or the screen, the scaler (which one,
  // switched on or not, its settings bit for bit) and the components are as the last UpdateRoot
  // saw them, and the rectangle is placed.
  bool RootSettled(int screenWidth, int screenHeight) const;
  // Kept by the interface system: a canvas that turns into a root (the canvas above it went)
  // takes its place from the screen afresh.
  using ScalerSettings = std::array<uint32_t, 8>;
  static ScalerSettings SettingsOf(const CanvasScaler& scaler);
  void SetIsRoot(bool root) {
    if (root && !root_) ForgetPlacement();
    root_ = root;
  }

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
  }

 private:
  void Collect(GameObject& go, int group, int mask, bool top);
  void PlaceRoot(int screenWidth, int screenHeight, float scale);
  void ForgetPlacement();  // the next UpdateRoot places it afresh
  // its rectangle (if any) has a size from the screen, or there is no screen yet
  bool Placed(int screenWidth) const;
  void SeeScaler();
  std::vector<Element> elements_;
  std::vector<uint32_t> touchable_;
  std::vector<GroupNode> groups_;
  std::vector<MaskNode> masks_;
  std::vector<const Transform*> path_;  // GraphicArrived's scratch
  bool contentDirty_ = true;
  uint64_t hitStamp_ = ~0ull;
  float scale_ = 1.f;
  int screenW_ = -1, screenH_ = -1;
  bool root_ = false;
  // the rectangle and scaler beside it, looked up again when its object's components may have
  // changed (one more, or any object gone from the world)
  RectTransform* rect_ = nullptr;
  CanvasScaler* scaler_ = nullptr;
  size_t seenComponents_ = ~size_t{0};
  uint64_t seenDepartures_ = ~0ull;
  // the scaler's state the scale was last worked out from (screenW_/screenH_ are its screen):
  // switched on or not, and its settings bit for bit
  bool scalerSeen_ = false;  // false: not seen since placed afresh
  bool scalerOn_ = false;
  ScalerSettings settings_{};
};

// How a root canvas scales with the screen. ScaleWithScreenSize compares the screen with the
// reference resolution: MatchWidthOrHeight blends the width and height ratios (0 width, 1
// height, in log space), Expand takes the smaller ratio (the reference area always fits: a
// portrait layout stays whole in a landscape window), Shrink the larger. A screen wider than
// tall compares with the landscape reference instead, when one is set: a layout whose landscape
// placements fit a shorter reference reads bigger there than a whole portrait column would.
class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1.f;  // ConstantPixelSize
  Vector2 referenceResolution{1080.f, 1920.f};
  Vector2 landscapeReferenceResolution{0.f};  // zero: the same as the portrait one
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0.f;

  float ScaleFor(int screenWidth, int screenHeight) const;

  template <class V> void VisitFields(V& v) {
    v("uiScaleMode", uiScaleMode);
    v("scaleFactor", scaleFactor);
    v("referenceResolution", referenceResolution);
    v("landscapeReferenceResolution", landscapeReferenceResolution);
    v("screenMatchMode", screenMatchMode);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }
};

ENGINE_NAMED_ENUM_TRAITS(CanvasScaler::ScaleMode)
ENGINE_NAMED_ENUM_TRAITS(CanvasScaler::ScreenMatchMode)

}  // namespace engine
