// Marks a button or a toggle as one that clicks: on its first frame it hooks the click sound of
// the ButtonSoundsController onto the widget's event. Widgets take part by implementing one of
// the two small interfaces below (the button: its click event; the toggle: its value-changed
// event); an object with neither, or a scene without the controller, gets nothing.
#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

namespace Nerak::Toolkit {

class IClickEventSource {
 public:
  virtual ~IClickEventSource() = default;
  virtual engine::Event<>& ClickEvent() = 0;
};

class IValueChangedEventSource {
 public:
  virtual ~IValueChangedEventSource() = default;
  virtual engine::Event<bool>& ValueChangedEvent() = 0;
};

}  // namespace Nerak::Toolkit

// A game class (global namespace), like ButtonSoundsController.
class ButtonClickSound : public engine::Component {
 public:
  void Start() override;
  template <class V> void VisitFields(V&) {}
};
