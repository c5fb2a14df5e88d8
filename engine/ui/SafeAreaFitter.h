// Keeps its element inside the screen's safe area (clear of notches and rounded corners): its
// anchors follow the platform's insets. Put it on a full-screen child of a root canvas and build
// the screen inside it.
//
//   {"name": "Safe", "components": [{"type": "RectTransform"}, {"type": "SafeAreaFitter"}]}
#pragma once
#include "engine/Component.h"

namespace engine {

class SafeAreaFitter : public Component {
 public:
  void Apply();
  void OnEnable() override;
  void OnDisable() override;
  template <class V> void VisitFields(V&) {}
};

}  // namespace engine
