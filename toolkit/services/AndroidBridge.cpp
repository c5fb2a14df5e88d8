// Android calls through the current world's platform.
#include "toolkit/services/AndroidBridge.h"

#include "engine/Math.h"
#include "engine/World.h"

namespace Nerak::Toolkit::Android {

// Sends each call as a request on the "android" channel of the current world's platform, and turns
// the loosely typed answers into a usable handle or integer.
engine::PlatformValue Call(const std::string& target, const std::string& method, std::vector<engine::PlatformValue> args) {
  return engine::CurrentWorld().platform().Call(engine::PlatformCall{"android", target, method, std::move(args)});
}

std::string Handle(const engine::PlatformValue& v, const char* role) {
  // An empty string counts as no answer, so the role replaces it too.
  if (auto* s = std::get_if<std::string>(&v); s && !s->empty()) return *s;
  return role;
}

std::optional<int32_t> AsInt(const engine::PlatformValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* l = std::get_if<int64_t>(&v)) return engine::LowBits32(*l);
  return std::nullopt;
}

}  // namespace Nerak::Toolkit::Android
