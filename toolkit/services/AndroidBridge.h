// Calls into Android platform classes through the platform's "android" channel (see
// AndroidVibrationManager.h for the forms), and reading what they answer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace Nerak::Toolkit::Android {

// The engine's Android player class, whose static currentActivity is the running activity.
inline constexpr const char* kPlayerClass = "engine.android.Player";

// A call on the current world's platform: target is a class name or an object handle.
engine::PlatformValue Call(const std::string& target, const std::string& method,
                           std::vector<engine::PlatformValue> args = {});
// The handle of the Java object a call answered; `role` ("@vibrator") on a platform that answers
// nothing, so that the calls it records still read clearly.
std::string Handle(const engine::PlatformValue& v, const char* role);
// A Java int the call answered (a long is cut to its low 32 bits); none for anything else.
std::optional<int32_t> AsInt(const engine::PlatformValue& v);

}  // namespace Nerak::Toolkit::Android
