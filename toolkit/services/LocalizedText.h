// A text that shows the localized text of its key, and shows it again whenever the locale changes.
// It writes through the text wrapper on its own object.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class TextWrapper;

namespace Nerak::Toolkit::Localization {

class LocalizedText : public engine::Component {
 public:
  std::string key;

  // The text wrapper on its own object, found at creation (none: texts go nowhere).
  engine::Ref<TextWrapper> text;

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
};

}  // namespace Nerak::Toolkit::Localization
