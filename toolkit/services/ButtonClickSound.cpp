// Hooking the click sound onto a widget.
#include "toolkit/services/ButtonClickSound.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "toolkit/services/ButtonSoundsController.h"

void ButtonClickSound::Start() {
  ButtonSoundsController* controller = ButtonSoundsController::Instance();
  if (!controller) return;
  // the controller may be destroyed before the widget: the listeners hold a handle
  engine::Ref<ButtonSoundsController> ref(controller);
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener([ref] {
      if (ButtonSoundsController* c = ref.get()) c->OnButtonClick();
    });
  if (auto* toggle = GetComponent<engine::Toggle>())
    toggle->onValueChanged.AddListener([ref](bool) {
      if (ButtonSoundsController* c = ref.get()) c->OnButtonClick();
    });
}

ENGINE_COMPONENT(ButtonClickSound);
