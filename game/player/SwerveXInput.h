// Turns horizontal finger travel into a clamped sideways target in world units.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "game/player/IInputsListener.h"

class SwerveXInput : public engine::Component, public IInputsListener {
 public:
  // World units of sideways offset per full screen height of horizontal travel.
  float sensibility = 20.f;
  // Largest offset either side of the centre; the player overwrites it at set-up.
  float deltaMax = 20.f;
  // Horizontal travel in pixels, kept consistent with the clamp so that no travel hides past the edge.
  float deltaScreenX = 0.f;
  // Sideways target, in [-deltaMax, +deltaMax].
  float deltaWorldX = 0.f;
  engine::Vector3 lastScreenPos{0.f};

  void InputDown(engine::Vector3 screenPosition) override;
  void InputMove(engine::Vector3 screenPosition) override;
  void InputUp() override {}
  void InputCancel() override {}

  template <class V> void VisitFields(V& v) {
    v("sensibility", sensibility);
    v("deltaMax", deltaMax);
  }
};
