// Screen rotation through the platform's device calls.
#include "toolkit/services/ScreenAutorotation.h"

#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/services/AndroidBridge.h"

namespace Nerak::Toolkit {

// Carries the device's rotation setting over to the screen. Gaining focus runs ToggleAutoRotation,
// which reads the setting once and sends that same flag for four orientations before it sets the
// orientation mode; losing focus does nothing.
void ScreenAutorotation::OnApplicationFocus(bool focused) {
  if (focused) ToggleAutoRotation();
}

void ScreenAutorotation::ToggleAutoRotation() {
  bool on = DeviceAutoRotationIsOn();
  engine::Platform& p = world()->platform();
  for (const char* orientation : {"autorotateToPortrait", "autorotateToPortraitUpsideDown",
                                  "autorotateToLandscapeLeft", "autorotateToLandscapeRight"})
    p.Call(engine::PlatformCall{"screen", "Screen", orientation, {on}});
  p.Call(engine::PlatformCall{"screen", "Screen", "orientation", {std::string("AutoRotation")}});
}

bool ScreenAutorotation::DeviceAutoRotationIsOn() {
  engine::Platform& p = world()->platform();
  if (p.runtimePlatform() != engine::RuntimePlatform::Android) return false;
  // the running activity's content resolver, asked for the system setting
  std::string activity =
      Android::Handle(Android::Call(Android::kPlayerClass, "getStatic", {std::string("currentActivity")}), "@currentActivity");
  // The activity handle is the receiver of this call, and the resolver it yields is the first
  // argument of getInt below, so the three calls depend on this order.
  std::string resolver = Android::Handle(Android::Call(activity, "getContentResolver"), "@contentResolver");
  engine::PlatformValue v =
      Android::Call("android.provider.Settings$System", "getInt", {resolver, std::string("accelerometer_rotation")});
  // Only the value 1 counts as on; another integer gives false.
  return Android::AsInt(v) == 1;
}

ENGINE_COMPONENT(ScreenAutorotation);

}  // namespace Nerak::Toolkit
