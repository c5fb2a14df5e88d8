// An area that acts the moment a finger goes down on it, not when it lifts: a "hold to start"
// control whose touch goes on as game input (it is neither a button nor an input blocker, so the
// touch input hands the same press to the game). Pair it with a UITouchable to cover a region
// without drawing anything.
//
//   {"type": "UIPressArea", "onPress": [{"target": {"ref": "Screens/MainMenu"}, "component": "UIMainMenu",
//                                        "method": "StartGame"}]}
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/EventSystem.h"

namespace Nerak::Toolkit::UI {

class UIPressArea : public engine::Component, public engine::IPointerDownHandler {
 public:
  // Off: presses are ignored (the area still takes touches).
  bool interactable = true;
  engine::Event<> onPress;

  void OnPointerDown(engine::PointerEventData& e) override;

  template <class V> void VisitFields(V& v) {
    v("interactable", interactable);
    v("onPress", onPress);
  }
};

}  // namespace Nerak::Toolkit::UI
