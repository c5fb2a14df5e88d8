// The Android vibrator through the engine's bridge to Android platform classes: the modern effect
// interface from SDK level 26 on, the legacy one below it. Calls go out as engine::PlatformCall on
// the "android" channel: target is a Java class name or an object handle, name the method.
//   - a static field:   {"android", "<class>", "getStatic", {"<field>"}}
//   - a static method:  {"android", "<class>", "<method>", args}
//   - an object method: {"android", "<handle>", "<method>", args}
// A Java object that comes back is known by the handle text the platform answers; a platform that
// answers nothing (a desktop) gets the object's role as its handle ("@vibrator"), so the calls it
// records still read clearly. State is per world, filled on first use.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "toolkit/services/AndroidBridge.h"

class AndroidVibrationManager {
 public:
  // The engine's Android player class, whose static currentActivity is the running activity.
  static constexpr const char* kPlayerClass = Nerak::Toolkit::Android::kPlayerClass;
  static constexpr const char* kVibrationEffectClass = "android.os.VibrationEffect";
  static constexpr const char* kBuildVersionClass = "android.os.Build$VERSION";
  // The first SDK level with the effect interface.
  static constexpr int32_t kEffectSdkLevel = 26;

  // What the class keeps between calls (one per world).
  struct State {
    bool initialised = false;
    std::string currentActivity;
    std::string vibrator;
    std::optional<std::string> vibrationEffectClass;
    std::optional<int32_t> defaultAmplitude;
    std::optional<bool> _hasVibrator;
    std::optional<bool> _hasAmplitudeControl;
    std::optional<int32_t> _sdkInt;
  };
  // The state of the current world, initialised (activity and vibrator obtained) on first use.
  static State& state();

  static const std::string& GetVibrationEffectClass();
  static int32_t GetDefaultAmplitude();
  static int32_t getSDKInt();
  static void CreateOneShot(int64_t milliseconds);
  static void CreateOneShot(int64_t milliseconds, int32_t amplitude);
  static void CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat);
  static void CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int32_t>& amplitudes, int32_t repeat);
  static void CreateVibrationEffect(const std::string& function, std::vector<engine::PlatformValue> args);
  static void OldVibrate(int64_t milliseconds);
  static void OldVibrate(const std::vector<int64_t>& pattern, int32_t repeat);
  static bool HasVibrator();
  static bool HasAmplituideControl();
  static void Cancel();
  static bool IsSupport() { return true; }
};
