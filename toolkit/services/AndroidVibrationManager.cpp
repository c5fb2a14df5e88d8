// Android vibrator calls and the values read once from the platform.
#include "toolkit/services/AndroidVibrationManager.h"

#include "engine/World.h"
#include "toolkit/services/AndroidBridge.h"

using Nerak::Toolkit::Android::AsInt;
using Nerak::Toolkit::Android::Call;
using Nerak::Toolkit::Android::Handle;

namespace {

// Builds vibrator requests for the current world's platform and caches what it has asked in a
// per-world State. The requests go through state(), which obtains the activity and then the
// vibrator handle on first use. The SDK level picks the path: from 26 on an effect object is
// created first and its handle is passed to vibrate, below that the durations go to vibrate
// directly. An answer that is not a bool counts as false.
bool AsBool(const engine::PlatformValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  return false;
}

}  // namespace

AndroidVibrationManager::State& AndroidVibrationManager::state() {
  State& s = engine::CurrentWorld().Service<State>();
  if (!s.initialised) {
    s = State{};
    s.initialised = true;
    s.currentActivity = Handle(Call(kPlayerClass, "getStatic", {std::string("currentActivity")}), "@currentActivity");
    // The activity has to be obtained first, because its handle is the target of this request.
    s.vibrator = Handle(Call(s.currentActivity, "getSystemService", {std::string("vibrator")}), "@vibrator");
  }
  return s;
}

const std::string& AndroidVibrationManager::GetVibrationEffectClass() {
  State& s = state();
  if (!s.vibrationEffectClass) s.vibrationEffectClass = kVibrationEffectClass;
  return *s.vibrationEffectClass;
}

int32_t AndroidVibrationManager::GetDefaultAmplitude() {
  State& s = state();
  // An empty optional means not asked yet. The fallback is stored as well, so a platform that
  // gives no integer is asked only once per world.
  if (!s.defaultAmplitude) {
    // -1 is the platform's value of the constant, for a platform that does not answer
    s.defaultAmplitude = AsInt(Call(GetVibrationEffectClass(), "getStatic", {std::string("DEFAULT_AMPLITUDE")})).value_or(-1);
  }
  return *s.defaultAmplitude;
}

int32_t AndroidVibrationManager::getSDKInt() {
  State& s = state();
  // An answer that is no integer is kept as 0, which is below 26, so such a platform gets the
  // legacy calls.
  if (!s._sdkInt) s._sdkInt = AsInt(Call(kBuildVersionClass, "getStatic", {std::string("SDK_INT")})).value_or(0);
  return *s._sdkInt;
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds) {
  if (getSDKInt() < kEffectSdkLevel) {
    OldVibrate(milliseconds);
    return;
  }
  // The default amplitude is read only on the effect path; below level 26 this call has already
  // returned.
  CreateOneShot(milliseconds, GetDefaultAmplitude());
}

void AndroidVibrationManager::CreateOneShot(int64_t milliseconds, int32_t amplitude) {
  // The legacy call takes no amplitude, so the value is dropped and only the duration is sent.
  if (getSDKInt() < kEffectSdkLevel) {
    OldVibrate(milliseconds);
    return;
  }
  CreateVibrationEffect("createOneShot", {milliseconds, amplitude});
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings, int32_t repeat) {
  if (getSDKInt() < kEffectSdkLevel) {
    OldVibrate(timings, repeat);
    return;
  }
  CreateVibrationEffect("createWaveform", {timings, repeat});
}

void AndroidVibrationManager::CreateWaveform(const std::vector<int64_t>& timings, const std::vector<int32_t>& amplitudes,
                                             int32_t repeat) {
  // Below level 26 the timings and the repeat value are kept and the amplitudes are dropped.
  if (getSDKInt() < kEffectSdkLevel) {
    OldVibrate(timings, repeat);
    return;
  }
  CreateVibrationEffect("createWaveform", {timings, amplitudes, repeat});
}

void AndroidVibrationManager::CreateVibrationEffect(const std::string& function, std::vector<engine::PlatformValue> args) {
  std::string effect = Handle(Call(GetVibrationEffectClass(), function, std::move(args)), "@VibrationEffect");
  Call(state().vibrator, "vibrate", {effect});
}

void AndroidVibrationManager::OldVibrate(int64_t milliseconds) { Call(state().vibrator, "vibrate", {milliseconds}); }

void AndroidVibrationManager::OldVibrate(const std::vector<int64_t>& pattern, int32_t repeat) {
  Call(state().vibrator, "vibrate", {pattern, repeat});
}

bool AndroidVibrationManager::HasVibrator() {
  State& s = state();
  if (!s._hasVibrator) s._hasVibrator = AsBool(Call(s.vibrator, "hasVibrator"));
  return *s._hasVibrator;
}

bool AndroidVibrationManager::HasAmplituideControl() {
  State& s = state();
  // Below level 26 the stored answer is false, without a request to the vibrator.
  if (!s._hasAmplitudeControl)
    s._hasAmplitudeControl = getSDKInt() < kEffectSdkLevel ? false : AsBool(Call(s.vibrator, "hasAmplitudeControl"));
  return *s._hasAmplitudeControl;
}

void AndroidVibrationManager::Cancel() { Call(state().vibrator, "cancel"); }
