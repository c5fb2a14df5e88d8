// The four plug-in entry points, reached only on iOS.
#include "toolkit/services/IosTapticManager.h"

#include "engine/World.h"

namespace Nerak::Toolkit::Vibration {

namespace {
// Sends taptic requests to the platform's "ios.taptic" channel by operation name. Each public
// operation asks HasPlugin first and goes through Call only on an iPhone player, so elsewhere
// nothing reaches the channel. Enum values travel as plain int32 numbers.
bool HasPlugin() { return engine::CurrentWorld().platform().runtimePlatform() == engine::RuntimePlatform::IPhonePlayer; }
engine::PlatformValue Call(const char* name, std::vector<engine::PlatformValue> args = {}) {
  return engine::CurrentWorld().platform().Call(engine::PlatformCall{"ios.taptic", "", name, std::move(args)});
}
}  // namespace

void IosTapticManager::Notification(NotificationFeedback feedback) {
  if (HasPlugin()) Call("notification", {static_cast<int32_t>(feedback)});
}

void IosTapticManager::Impact(ImpactFeedback feedback) {
  if (HasPlugin()) Call("impact", {static_cast<int32_t>(feedback)});
}

void IosTapticManager::Selection() {
  if (HasPlugin()) Call("selection");
}

bool IosTapticManager::IsSupport() {
  if (!HasPlugin()) return false;
  auto v = Call("isSupported");
  // The answer is a variant, so a reply that holds no bool counts as not supported instead of
  // throwing.
  auto* b = std::get_if<bool>(&v);
  return b && *b;
}

}  // namespace Nerak::Toolkit::Vibration
