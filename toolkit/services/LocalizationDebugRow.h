// The language row of the debug panel: the localization manager draws it under this object on
// the first frame and again after every change of locale.
//
//   {"type": "LocalizationDebugRow", "labelTemplate": {"template": "templates/interface/debug_label.json"},
//    "buttonTemplate": {"template": "templates/interface/debug_language.json"}}
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

namespace Nerak::Toolkit::Localization {

class LocalizationDebugRow : public engine::Component {
 public:
  engine::Ref<engine::GameObject> labelTemplate;
  engine::Ref<engine::GameObject> buttonTemplate;

  void Refresh();
  void Start() override;

  template <class V> void VisitFields(V& v) {
    v("labelTemplate", labelTemplate);
    v("buttonTemplate", buttonTemplate);
  }
  template <class C> static void VisitCalls(C& c) { c("Refresh", &LocalizationDebugRow::Refresh); }
};

}  // namespace Nerak::Toolkit::Localization
