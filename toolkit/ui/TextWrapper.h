// The text facade of the screens: one string written into every text widget it holds, so a
// label with a shadow copy or an outline twin changes as one. The widgets are found on its own
// object and its active descendants unless the lists are authored and autoFind is off.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
class RichText;
}  // namespace engine

// A toolkit class without a namespace, as the screens name it.
class TextWrapper : public engine::Component {
 public:
  bool autoFind = true;
  std::vector<engine::Ref<engine::Text>> uiTexts;
  std::vector<engine::Ref<engine::RichText>> tmTexts;
  bool autoFindDone = false;

  // The last text set.
  const std::string& text() const { return _text; }
  // Stores it, finds the widgets when that is still to do, then writes it into every rich text
  // widget and then every plain one.
  void SetText(std::string_view value);
  // Replaces the lists with the widgets found, once.
  void AutoFind();

  void Awake() override;

  template <class V> void VisitFields(V& v) {
    v("autoFind", autoFind);
    v("uiTexts", uiTexts);
    v("tmTexts", tmTexts);
  }
  template <class C> static void VisitCalls(C& c) { c("SetText", &TextWrapper::SetText); }

 private:
  std::string _text;
};
