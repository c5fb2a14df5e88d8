// The front end of haptics: decides whether a requested vibration is played (global switch, and a
// rate limit that still lets a stronger request through) and maps its strength to a duration and
// an amplitude for the Android vibrator. Its settings are per world, so parallel worlds never
// share a rate limit.
#pragma once
#include <cstdint>
#include <string>

namespace Nerak::Toolkit::Vibration {

class VibrationManager {
 public:
  enum class VibrationType : int32_t { SMALL = 0, MEDIUM = 1, BIG = 2 };

  // What the toolkit's callers know as the class's static fields; all public ones may be changed
  // at run time.
  struct Settings {
    bool Enabled = true;
    float MinDelay = 0.1f;  // seconds between two vibrations unless the new one is stronger
    int64_t AndroidSmallLen = 25;
    int32_t AndroidSmallAmplitude = 64;
    int64_t AndroidMediumLen = 100;
    int32_t AndroidMediumAmplitude = 128;
    int64_t AndroidBigLen = 300;
    int32_t AndroidBigAmplitude = -1;  // the platform's default amplitude
    bool LogEnabled = true;

   private:
    friend class VibrationManager;
    float lastVibrationFrameTime = -1.f;  // game time of the last vibration played
    VibrationType lastVibrationType = VibrationType::SMALL;
  };

  // The settings of the current world.
  static Settings& settings();
  static void Vibrate(VibrationType type);
  // "SMALL", "MEDIUM", "BIG", or the number of any other value.
  static std::string TypeName(VibrationType type);
};

}  // namespace Nerak::Toolkit::Vibration

namespace Nerak::Toolkit {
// Game code that names the manager from the toolkit's namespace reaches the same class.
using Vibration::VibrationManager;
}  // namespace Nerak::Toolkit
