// Vibration requests: switch, rate limit by strength, and the strength's duration and amplitude.
#include "toolkit/services/VibrationManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "toolkit/services/AndroidVibrationManager.h"

namespace Nerak::Toolkit::Vibration {

// Filters vibration requests and turns those that pass into one-shot calls. Vibrate reads the
// current world's settings, stops when disabled or rate limited, records the time and type, then
// picks a duration and amplitude. The rate limit's memory lives in the same Settings object.
VibrationManager::Settings& VibrationManager::settings() { return engine::CurrentWorld().Service<Settings>(); }

std::string VibrationManager::TypeName(VibrationType type) {
  switch (type) {
    case VibrationType::SMALL: return "SMALL";
    case VibrationType::MEDIUM: return "MEDIUM";
    case VibrationType::BIG: return "BIG";
  }
  return std::to_string(static_cast<int32_t>(type));
}

void VibrationManager::Vibrate(VibrationType type) {
  engine::World& world = engine::CurrentWorld();
  Settings& s = world.Service<Settings>();
  if (!s.Enabled) {
    if (s.LogEnabled) engine::log::Info("Vibration disabled");
    return;
  }
  // the frame's game time, the same inside a fixed step as anywhere else in the frame
  float now = static_cast<float>(world.time().time);
  // In a fresh world at time 0 this is 0 - (-1) = 1, above the default MinDelay, so the first
  // request passes.
  float dt = now - s.lastVibrationFrameTime;
  // Enum values rise with strength: 0.05 s after a MEDIUM, with the default delay, SMALL and
  // MEDIUM are dropped and BIG plays.
  if (dt < s.MinDelay && static_cast<int32_t>(s.lastVibrationType) >= static_cast<int32_t>(type)) {
    if (s.LogEnabled)
      engine::log::Info("Vibration ignored (lower or equal type {0} / {1} and delay not done {2}) ", TypeName(type),
                        TypeName(s.lastVibrationType), dt);
    return;
  }
  // Recorded only past the checks, so ignored requests do not prolong the delay.
  s.lastVibrationFrameTime = now;
  s.lastVibrationType = type;
  int64_t duration = 0;
  int32_t amplitude = -1;
  switch (type) {
    case VibrationType::SMALL: duration = s.AndroidSmallLen; amplitude = s.AndroidSmallAmplitude; break;
    case VibrationType::MEDIUM: duration = s.AndroidMediumLen; amplitude = s.AndroidMediumAmplitude; break;
    case VibrationType::BIG: duration = s.AndroidBigLen; amplitude = s.AndroidBigAmplitude; break;
  }
  AndroidVibrationManager::CreateOneShot(duration, amplitude);
  if (s.LogEnabled) engine::log::Info("Vibrate {0}", TypeName(type));
}

}  // namespace Nerak::Toolkit::Vibration
