// A text that shows the localized text of its key, and shows it again whenever the locale changes.
// It writes through the first component on its own object that implements ITextTarget.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "toolkit/services/ITextTarget.h"

namespace Nerak::Toolkit::Localization {

class LocalizedText : public engine::Component {
 public:
  std::string key;

  // The text widget, found on its own object at creation (none: texts go nowhere).
  ITextTarget* text() const;

  void ApplyLocalization();
  void ChangeKey(const std::string& newKey);
  void SetText(const std::string& content);

  void Awake() override;
  void Start() override;

  template <class V> void VisitFields(V& v) { v("key", key); }
  template <class C> static void VisitCalls(C& c) {
    c("ApplyLocalization", &LocalizedText::ApplyLocalization);
    c("ChangeKey", &LocalizedText::ChangeKey);
    c("SetText", &LocalizedText::SetText);
  }

 private:
  engine::Ref<engine::Component> text_;  // the component behind text()
};

}  // namespace Nerak::Toolkit::Localization
