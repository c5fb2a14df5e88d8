// A toggle's "off" picture: shown exactly while the toggle is off (the check mark shows the "on").
//
//   {"type": "UIToggleOffGraphic", "offGraphic": {"ref": "Sound/Off"}}
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Graphic;
class Toggle;
}  // namespace engine

namespace Nerak::Toolkit {

class UIToggleOffGraphic : public engine::Component {
 public:
  engine::Ref<engine::Graphic> offGraphic;
  engine::Ref<engine::Toggle> toggle;  // the one on its own object when not authored

  // Shows the off picture from the toggle's own state (the value is not used).
  void OnToggleChanged(bool value);

  void Awake() override;

  template <class V> void VisitFields(V& v) {
    v("offGraphic", offGraphic);
    v("toggle", toggle);
  }
  template <class C> static void VisitCalls(C& c) { c("OnToggleChanged", &UIToggleOffGraphic::OnToggleChanged); }
};

}  // namespace Nerak::Toolkit
