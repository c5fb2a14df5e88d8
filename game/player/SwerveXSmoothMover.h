// Follows the sideways target with a critically damped spring whose speed limit scales with the
// run speed, so slowing the run slows the steering with it.
#pragma once
#include "engine/Component.h"

class SwerveXSmoothMover : public engine::Component {
 public:
  float smoothTime = 0.f;
  float maxSpeed = 0.f;
  // The spring's velocity, carried from one physics step to the next.
  float currentXSpeed = 0.f;

  // One physics step towards targetX; the step's duration is the fixed step of the world.
  float ApplyMove(float currentX, float targetX, float speedRatio);

  template <class V> void VisitFields(V& v) {
    v("smoothTime", smoothTime);
    v("maxSpeed", maxSpeed);
  }
};
