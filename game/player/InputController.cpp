#include "game/player/InputController.h"

#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/player/IInputsListener.h"
#include "toolkit/ui/UIUtils.h"

ENGINE_COMPONENT(InputController);

namespace {
const engine::Touch* FirstTouch() {
  const engine::Input& in = engine::CurrentWorld().input();
  return in.touchCount() > 0 ? &in.GetTouch(0) : nullptr;
}
}  // namespace

engine::Vector2 InputController::GetTouchPos() const {
  const engine::Touch* t = FirstTouch();
  return t ? t->position : engine::Vector2(0.f);
}

bool InputController::TouchDown() const {
  const engine::Touch* t = FirstTouch();
  return t && t->phase == engine::TouchPhase::Began;
}

bool InputController::TouchHold() const {
  const engine::Touch* t = FirstTouch();
  return t && (t->phase == engine::TouchPhase::Moved || t->phase == engine::TouchPhase::Stationary);
}

bool InputController::TouchUp() const {
  const engine::Touch* t = FirstTouch();
  return t && t->phase == engine::TouchPhase::Ended;
}

void InputController::Update() {
  const engine::Vector2 position = GetTouchPos();
  // The listener is asked for on every call: a state change between down and up sends the rest
  // of the touch to the new state's listener, or to nobody.
  auto listener = [this]() -> IInputsListener* {
    CoreController* c = core.get();
    return c ? c->GetCurrentInputsListener() : nullptr;
  };
  // a touch that starts on a button or an input blocker belongs to the interface
  if (TouchDown() && !Nerak::Toolkit::UIUtils::IsInputBlocked(position)) {
    if (IInputsListener* l = listener()) l->InputDown(engine::Vector3(position.x, position.y, 0.f));
    downValid = true;
    return;
  }
  if (!downValid) return;
  if (TouchHold()) {
    if (IInputsListener* l = listener()) l->InputMove(engine::Vector3(position.x, position.y, 0.f));
  } else if (TouchUp()) {
    downValid = false;
    if (IInputsListener* l = listener()) l->InputUp();
  }
}
