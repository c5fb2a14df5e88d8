// Choosing the locale and looking texts up.
#include "toolkit/services/LocalizationManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "toolkit/services/LocalizationUtils.h"

namespace Nerak::Toolkit::Localization {

// Keeps one current locale, which SetLanguage or TestLocale chooses and the lookup methods read.
// When autoSetLang is set, waking picks the device language; otherwise lookups give the no-locale
// marker until someone chooses. Each successful choice ends by invoking OnLangChanged, which is
// how displayed texts and the debug row learn of it. DrawDebug builds buttons that lead back into
// SetLanguage.
void LocalizationManager::AwakeInstance() {
  (void)showDebug;
  if (autoSetLang) SetLanguage(DeviceSystemLanguage());
}

void LocalizationManager::SetLanguage(SystemLanguage lang) {
  // Dropped before the list is checked, so with no usable locale the manager ends up with none and
  // listeners are not told.
  currentLocale_.reset();
  // an entry left empty in content counts as absent
  std::vector<std::shared_ptr<const LocaleDef>> locales;
  if (localesList)
    for (auto& l : localesList->locales)
      if (l) locales.push_back(l);
  if (locales.empty()) {
    engine::log::Error("No locale defined");
    return;
  }
  if (lang == SystemLanguage::Unknown) lang = DeviceSystemLanguage();
  // The first entry in list order wins when two locales serve the same language.
  for (auto& l : locales)
    if (l->language == lang) {
      currentLocale_ = l;
      break;
    }
  if (!currentLocale_) {
    currentLocale_ = locales.front();
    engine::log::Info("No specific locale found for language" + SystemLanguageName(lang) + ". Using default : " +
                      SystemLanguageName(currentLocale_->language));
  }
  // Invoked last, so listeners that look texts up already get the new locale.
  OnLangChanged.Invoke();
}

// A null locale is accepted too: lookups then return the no-locale marker, and listeners are still
// told.
void LocalizationManager::TestLocale(std::shared_ptr<const LocaleDef> locale) {
  currentLocale_ = std::move(locale);
  OnLangChanged.Invoke();
}

std::string LocalizationManager::Localize(const std::string& key) const {
  return LocalizationUtils::Localize(currentLocale_.get(), key);
}

std::string LocalizationManager::LocalizeFormat(const std::string& key, std::span<const FormatArg> args) const {
  std::string text = Localize(key);
  std::string out;
  // A missing-key marker such as "#MENU_PLAY#" has no braces, so it passes through the formatter
  // unchanged and causes no warning.
  if (!TryFormatComposite(text, args, out)) {
    engine::log::Warning("Locale key {0} does not match the required format", key);
    return text;
  }
  return out;
}

namespace {
void WriteLabel(engine::GameObject& go, const std::string& text, const engine::Color* color) {
  if (auto* label = go.GetComponentInChildren<engine::TextGraphic>(true)) {
    label->SetText(text);
    if (color) label->color = *color;
  }
}
}  // namespace

void LocalizationManager::DrawDebug(engine::Transform* row, const engine::GameObject* labelTemplate,
                                    const engine::GameObject* buttonTemplate) {
  if (!row) return;
  engine::World& w = *world();
  // what the last call drew goes (the destruction itself waits for the end of the frame)
  std::vector<engine::Transform*> old(row->children().begin(), row->children().end());
  for (engine::Transform* child : old) {
    // Hidden at once, or the old row would share the layout with the new one until the frame ends.
    // A button press can lead here through OnLangChanged, so the pressed button may be among these
    // children.
    child->gameObject().SetActive(false);
    w.Destroy(&child->gameObject());
  }
  const engine::Color navy(0.122f, 0.165f, 0.267f, 1.f), white(1.f, 1.f, 1.f, 1.f), green(0.153f, 0.769f, 0.42f, 1.f);
  if (labelTemplate) WriteLabel(*w.Instantiate(*labelTemplate, row), "Lang :", nullptr);
  if (!buttonTemplate || !localesList) return;
  engine::Ref<LocalizationManager> self(this);
  for (const auto& locale : localesList->locales) {
    if (!locale) continue;
    engine::GameObject* go = w.Instantiate(*buttonTemplate, row);
    go->name = buttonTemplate->name + "_" + locale->languageCode;  // a stable name per locale
    go->SetActive(true);
    // Compares the locale objects, not their languages: a locale set through TestLocale that is
    // not in the list leaves every button white.
    const bool current = locale == currentLocale_;
    WriteLabel(*go, locale->languageCode, current ? &white : &navy);
    auto* button = go->GetComponent<engine::Button>();
    if (!button) continue;
    // Colours the button's target graphic, or the graphic on the same object when none is set.
    engine::Graphic* face = button->targetGraphic ? button->targetGraphic.get() : go->GetComponent<engine::Graphic>();
    if (face) face->color = current ? green : white;
    const SystemLanguage lang = locale->language;
    button->onClick.AddListener([self, lang] {
      if (self) self->SetLanguage(lang);
    });
  }
}

ENGINE_COMPONENT(LocalizationManager);

}  // namespace Nerak::Toolkit::Localization
