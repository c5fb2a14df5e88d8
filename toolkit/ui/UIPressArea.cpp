// Presses that act on the way down.
#include "toolkit/ui/UIPressArea.h"

#include "engine/Serialize.h"
#include "engine/ui/WidgetGroup.h"

namespace Nerak::Toolkit::UI {

ENGINE_COMPONENT(UIPressArea);

void UIPressArea::OnPointerDown(engine::PointerEventData&) {
  // a panel that is switched off (a menu fading out) keeps its areas from acting twice
  if (!interactable || !engine::WidgetGroup::AllowsInteraction(gameObject())) return;
  onPress.Invoke();
}

}  // namespace Nerak::Toolkit::UI
