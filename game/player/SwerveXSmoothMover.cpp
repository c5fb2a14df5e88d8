/*
 * Steps a sideways coordinate towards its target once per fixed step, keeping the spring's
 * velocity in currentXSpeed between calls.
 */
#include "game/player/SwerveXSmoothMover.h"

#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"

ENGINE_COMPONENT(SwerveXSmoothMover);

float SwerveXSmoothMover::ApplyMove(float currentX, float targetX, float speedRatio) {
  const float dt = engine::CurrentWorld().time().fixedDeltaTime;
  return engine::SmoothDamp(currentX, targetX, currentXSpeed, smoothTime, maxSpeed * speedRatio, dt);
}
