// Key lookup with markers.
#include "toolkit/services/LocalizationUtils.h"

#include "toolkit/services/LocaleDef.h"

namespace Nerak::Toolkit::Localization {

// Returns the text for a key or a marker; the key is tested before the locale, so an empty key
// never shows "#####".
std::string LocalizationUtils::Localize(const LocaleDef* locale, const std::string& key) {
  if (key.empty()) return empty;
  if (!locale) return noLocale;
  if (const std::string* text = locale->keys.Find(key)) return *text;
  return "#" + key + "#";
}

}  // namespace Nerak::Toolkit::Localization
