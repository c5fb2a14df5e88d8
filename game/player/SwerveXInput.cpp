#include "game/player/SwerveXInput.h"

#include <cmath>

#include "engine/Serialize.h"
#include "engine/World.h"

ENGINE_COMPONENT(SwerveXInput);

void SwerveXInput::InputDown(engine::Vector3 screenPosition) { lastScreenPos = screenPosition; }

void SwerveXInput::InputMove(engine::Vector3 screenPosition) {
  deltaScreenX += screenPosition.x - lastScreenPos.x;
  const float height = static_cast<float>(engine::CurrentWorld().input().screenHeight);
  const float factor = height > 0.f ? sensibility / height : 0.f;
  lastScreenPos = screenPosition;
  // A zero sensibility (or a screen without height) cannot map travel to an offset; keep the
  // target where it is instead of dividing by zero.
  if (factor == 0.f || !std::isfinite(factor)) return;
  deltaWorldX = engine::Clamp(deltaScreenX * factor, -deltaMax, deltaMax);
  deltaScreenX = deltaWorldX / factor;
}
