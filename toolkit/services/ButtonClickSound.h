// Marks a button or a toggle as one that clicks: on its first frame it hooks the click sound of
// the ButtonSoundsController onto the button's click or the toggle's value change. An object with
// neither, or a scene without the controller, gets nothing.
#pragma once
#include "engine/Component.h"

// A game class (global namespace), like ButtonSoundsController.
class ButtonClickSound : public engine::Component {
 public:
  void Start() override;
  template <class V> void VisitFields(V&) {}
};
