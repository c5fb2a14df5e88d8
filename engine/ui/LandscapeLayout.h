// A second placement of its element for a screen wider than tall: a portrait layout whose
// stacked cards would not fit a landscape window's height sets them side by side instead. The
// element's authored rectangle is the portrait placement; this one replaces it while the screen
// is landscape, and the authored one comes back when it turns portrait again.
//
//   {"type": "LandscapeLayout", "anchorMin": [0.25, 0.5], "anchorMax": [0.25, 0.5],
//    "pivot": [0.5, 0.5], "anchoredPosition": [0, 40], "sizeDelta": [700, 800]}
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class LandscapeLayout : public Component {
 public:
  Vector2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.f}, sizeDelta{100.f};

  static bool IsLandscape(int screenWidth, int screenHeight) { return screenWidth > screenHeight; }
  // Places the element for the current screen.
  void Apply();
  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
  }

 private:
  struct Placement {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  };
  Placement portrait_{};
  bool havePortrait_ = false, landscape_ = false;
};

}  // namespace engine
