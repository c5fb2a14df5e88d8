// Lets the screen rotate by itself exactly when the device's own automatic-rotation setting is on,
// checked again whenever the application regains focus.
#pragma once
#include "engine/Component.h"

namespace Nerak::Toolkit {

class ScreenAutorotation : public engine::Component {
 public:
  void OnApplicationFocus(bool focused) override;
  void ToggleAutoRotation();
  // The Android system setting "accelerometer_rotation"; false on every other platform, where the
  // setting cannot be read.
  bool DeviceAutoRotationIsOn();

  template <class V> void VisitFields(V&) {}
  template <class C> static void VisitCalls(C& c) { c("ToggleAutoRotation", &ScreenAutorotation::ToggleAutoRotation); }
};

}  // namespace Nerak::Toolkit
