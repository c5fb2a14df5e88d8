// Taptic feedback on iOS through the native taptic plug-in (channel "ios.taptic" of the platform).
// Where the plug-in does not exist (every platform but iOS, this Android build included) every
// operation does nothing and IsSupport is false.
#pragma once
#include <cstdint>

namespace Nerak::Toolkit::Vibration {

class IosTapticManager {
 public:
  enum class ImpactFeedback : int32_t { Light = 0, Medium = 1, Heavy = 2 };
  enum class NotificationFeedback : int32_t { Success = 0, Warning = 1, Error = 2 };

  static void Notification(NotificationFeedback feedback);
  static void Impact(ImpactFeedback feedback);
  static void Selection();
  static bool IsSupport();
};

}  // namespace Nerak::Toolkit::Vibration
