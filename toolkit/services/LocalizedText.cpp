// Localized texts.
#include "toolkit/services/LocalizedText.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "toolkit/services/LocalizationManager.h"
#include "toolkit/services/LocalizationUtils.h"
#include "toolkit/ui/TextWrapper.h"

namespace Nerak::Toolkit::Localization {

// Keeps a text wrapper showing the translation of a key. The wrapper is looked up on creation; the
// start then writes the first text and subscribes to locale changes, and ChangeKey and the locale
// listener both go through the same lookup and write.
void LocalizedText::Awake() { text = GetComponent<TextWrapper>(); }

void LocalizedText::Start() {
  ApplyLocalization();
  // The manager is looked for only here: without one at start, later locale changes do not reach
  // this text.
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    // for the life of this component: a destroyed one is skipped
    engine::Ref<LocalizedText> self(this);
    manager->OnLangChanged.AddListener([self] {
      if (LocalizedText* t = self.get()) t->ApplyLocalization();
    });
  }
}

void LocalizedText::ApplyLocalization() {
  if (key.empty()) {
    SetText("");
    return;
  }
  LocalizationManager* manager = LocalizationManager::Instance();
  SetText(LocalizationUtils::Localize(manager ? manager->CurrentLocale().get() : nullptr, key));
}

void LocalizedText::ChangeKey(const std::string& newKey) {
  key = newKey;
  ApplyLocalization();
}

void LocalizedText::SetText(const std::string& content) {
  if (TextWrapper* t = text.get()) t->SetText(content);
}

ENGINE_COMPONENT(LocalizedText);

}  // namespace Nerak::Toolkit::Localization
