// A button: a click (press and release on it, no drag taking over) raises onClick when it is
// interactable. Screens bind onClick to operations in content:
//
//   {"type": "Button", "onClick": [{"target": {"ref": "Screens/Main"}, "component": "UIMainMenu",
//                                   "method": "StartGame"}]}
#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  // A click from code: raises onClick when the button is active and interactable.
  void Press();
  void OnPointerClick(PointerEventData& e) override;

  template <class V> void VisitFields(V& v) {
    Selectable::VisitFields(v);
    v("onClick", onClick);
  }
  template <class C> static void VisitCalls(C& c) {
    Selectable::VisitCalls(c);
    c("Press", &Button::Press);
  }
};

}  // namespace engine
