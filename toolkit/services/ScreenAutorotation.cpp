// Screen rotation through the platform's device calls.
#include "toolkit/services/ScreenAutorotation.h"

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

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
  engine::PlatformValue v = p.Call(engine::PlatformCall{
      "android", "android.provider.Settings$System", "getInt",
      {std::string("currentActivity.getContentResolver"), std::string("accelerometer_rotation")}});
  if (auto* i = std::get_if<int32_t>(&v)) return *i == 1;
  if (auto* l = std::get_if<int64_t>(&v)) return *l == 1;
  return false;
}

ENGINE_COMPONENT(ScreenAutorotation);

}  // namespace Nerak::Toolkit
