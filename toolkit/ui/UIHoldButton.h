// A press-and-hold control: holding it longer than holdDuration (game time) raises onHold once;
// letting go earlier raises nothing.
//
//   {"type": "UIHoldButton", "holdDuration": 2, "onHold": [{"target": {"ref": "Debug"}, ...}]}
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/EventSystem.h"

namespace Nerak::Toolkit::UI {

class UIHoldButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  float holdDuration = 0.f;  // seconds
  engine::Event<> onHold;
  float holdTime = -1.f;     // game time of the press; -1 while not pressed

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("holdDuration", holdDuration);
    v("onHold", onHold);
  }
};

}  // namespace Nerak::Toolkit::UI
