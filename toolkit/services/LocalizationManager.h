// The localization singleton: picks the locale of the device language at start-up (the first
// locale when none serves it), announces every change of locale, and looks texts up in it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "toolkit/services/LocaleDef.h"
#include "toolkit/services/LocalesList.h"
#include "toolkit/services/LocalizeFormat.h"
#include "toolkit/services/UniqueInstance.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Nerak::Toolkit::Localization {

class LocalizationManager : public UniqueInstance<LocalizationManager> {
 public:
  std::shared_ptr<const LocalesList> localesList;
  bool autoSetLang = false;
  engine::Event<> OnLangChanged;  // after every choice of locale

  // The locale in use; none before the first choice.
  const std::shared_ptr<const LocaleDef>& CurrentLocale() const { return currentLocale_; }

  void AwakeInstance() override;
  void SetLanguage(SystemLanguage lang);
  // Makes `locale` current without looking at the list.
  void TestLocale(std::shared_ptr<const LocaleDef> locale);
  std::string Localize(const std::string& key) const;
  // The looked-up text with the arguments put in; on a mismatch a warning and the text as it stands.
  std::string LocalizeFormat(const std::string& key, std::span<const FormatArg> args) const;
  std::string LocalizeFormat(const std::string& key, std::initializer_list<FormatArg> args) const {
    return LocalizeFormat(key, std::span<const FormatArg>(args.begin(), args.size()));
  }
  // The debug panel's language row, built afresh under `row` (a horizontal layout) on each call:
  // the label "Lang :" (a clone of labelTemplate) and one button per locale in list order (clones
  // of buttonTemplate, labelled with the locale's languageCode), green for the current locale and
  // white for the others; a press switches to that locale's language.
  void DrawDebug(engine::Transform* row, const engine::GameObject* labelTemplate,
                 const engine::GameObject* buttonTemplate);

  template <class V> void VisitFields(V& v) {
    v("localesList", localesList);
    v("autoSetLang", autoSetLang);
    v("OnLangChanged", OnLangChanged);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetLanguage", &LocalizationManager::SetLanguage);
  }

 private:
  std::shared_ptr<const LocaleDef> currentLocale_;
  bool showDebug = false;  // kept for the debug overlay
};

}  // namespace Nerak::Toolkit::Localization
