// Long presses.
#include "toolkit/ui/UIHoldButton.h"

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit::UI {

// A press stores the game time and a release puts back -1; Update measures the hold from that
// time, and clearing it after the event stops one press firing again.
ENGINE_COMPONENT(UIHoldButton);

void UIHoldButton::OnPointerDown(engine::PointerEventData&) { holdTime = static_cast<float>(world()->time().time); }

void UIHoldButton::OnPointerUp(engine::PointerEventData&) { holdTime = -1.f; }

void UIHoldButton::Update() {
  if (holdTime < 0.f) return;
  if (static_cast<float>(world()->time().time) - holdTime > holdDuration) {
    onHold.Invoke();
    holdTime = -1.f;
  }
}

}  // namespace Nerak::Toolkit::UI
