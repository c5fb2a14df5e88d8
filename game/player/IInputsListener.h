// Receiver of finger input: the object that the current game state lets steer.
#pragma once
#include "engine/Math.h"

class IInputsListener {
 public:
  virtual ~IInputsListener() = default;
  // A touch began at a screen position (pixels; z is 0).
  virtual void InputDown(engine::Vector3 screenPosition) = 0;
  // The touch that began is still on the screen, moved or not.
  virtual void InputMove(engine::Vector3 screenPosition) = 0;
  virtual void InputUp() = 0;
  // The touch was abandoned; only input sources other than the touch screen send it.
  virtual void InputCancel() = 0;
};
