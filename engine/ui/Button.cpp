// Buttons.
#include "engine/ui/Button.h"

#include "engine/Serialize.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Pointer clicks and clicks from code pass the same active-and-interactable test before onClick is
// raised.
ENGINE_COMPONENT(Button);

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace engine
