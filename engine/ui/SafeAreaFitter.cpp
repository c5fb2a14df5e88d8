// Safe-area fitting from the platform's insets.
#include "engine/ui/SafeAreaFitter.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Writes the platform's insets into the element's anchors as shares of the screen size, on
// enabling and again at each call of Apply, while registered with the UiSystem.
ENGINE_COMPONENT(SafeAreaFitter);

void SafeAreaFitter::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || !world()) return;
  const Input& in = world()->input();
  float w = static_cast<float>(std::max(1, in.screenWidth)), h = static_cast<float>(std::max(1, in.screenHeight));
  ScreenInsets s = world()->platform().SafeAreaInsets();
  Vector2 mn(Clamp01(s.left / w), Clamp01(s.bottom / h));
  Vector2 mx(Clamp01(1.f - s.right / w), Clamp01(1.f - s.top / h));
  // Insets that overlap give an empty area, not crossed anchors. At width 1000, left 50 and right
  // 100 give 0.05 and 0.9.
  rt->SetAnchors(mn, glm::max(mn, mx));
  rt->SetSizeDelta(Vector2(0.f));
  rt->SetAnchoredPosition(Vector2(0.f));
}

void SafeAreaFitter::OnEnable() {
  UiSystem::Of(*world()).AddSafeArea(this);
  Apply();
}

void SafeAreaFitter::OnDisable() { UiSystem::Of(*world()).RemoveSafeArea(this); }

}  // namespace engine
