// The click sound.
#include "toolkit/services/ButtonSoundsController.h"

#include "engine/Serialize.h"

// Hands the controller's own transform to the shared sound on each call.
void ButtonSoundsController::OnButtonClick() { clickSound.Play(&transform()); }

ENGINE_COMPONENT(ButtonSoundsController);
