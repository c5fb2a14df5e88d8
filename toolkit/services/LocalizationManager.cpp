// Choosing the locale and looking texts up.
#include "toolkit/services/LocalizationManager.h"

#include "engine/Log.h"
#include "engine/Serialize.h"
#include "toolkit/services/LocalizationUtils.h"

namespace Nerak::Toolkit::Localization {

void LocalizationManager::AwakeInstance() {
  (void)showDebug;
  if (autoSetLang) SetLanguage(DeviceSystemLanguage());
}

void LocalizationManager::SetLanguage(SystemLanguage lang) {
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
  OnLangChanged.Invoke();
}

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
  if (!TryFormatComposite(text, args, out)) {
    engine::log::Warning("Locale key {0} does not match the required format", key);
    return text;
  }
  return out;
}

ENGINE_COMPONENT(LocalizationManager);

}  // namespace Nerak::Toolkit::Localization
