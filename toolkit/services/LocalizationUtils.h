// Looking a key up in a locale; it never fails: a missing locale or key shows a visible marker.
#pragma once
#include <string>

namespace Nerak::Toolkit::Localization {

class LocaleDef;

class LocalizationUtils {
 public:
  static constexpr const char* noLocale = "#####";
  static constexpr const char* empty = "";
  // "" for an empty key, "#####" without a locale, the text, or "#" + key + "#" when the locale
  // lacks the key.
  static std::string Localize(const LocaleDef* locale, const std::string& key);
};

}  // namespace Nerak::Toolkit::Localization
