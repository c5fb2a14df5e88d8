// The landscape placement of an element.
#include "engine/ui/LandscapeLayout.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Swaps an element's rectangle between its authored placement and the landscape one, with Apply
// doing the work when the component is enabled and whenever it is called again.
ENGINE_COMPONENT(LandscapeLayout);

void LandscapeLayout::Apply() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || !world()) return;
  const Input& in = world()->input();
  const bool landscape = IsLandscape(in.screenWidth, in.screenHeight);
  // Captured once, so later calls can't mistake the landscape rectangle for the authored one.
  if (!havePortrait_) {  // the authored rectangle, before this ever moved it
    portrait_ = {rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->anchoredPosition(), rt->sizeDelta()};
    havePortrait_ = true;
  }
  // landscape_ starts false, so a first call on a portrait or square screen leaves the authored
  // rectangle untouched.
  if (landscape == landscape_) return;  // placed for this orientation already
  landscape_ = landscape;
  const Placement& p = landscape ? Placement{anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta} : portrait_;
  rt->SetAnchors(p.anchorMin, p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetSizeDelta(p.sizeDelta);
  rt->SetAnchoredPosition(p.anchoredPosition);
}

void LandscapeLayout::OnEnable() {
  UiSystem::Of(*world()).AddLandscapeLayout(this);
  Apply();
}

void LandscapeLayout::OnDisable() { UiSystem::Of(*world()).RemoveLandscapeLayout(this); }

}  // namespace engine
