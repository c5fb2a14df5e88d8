// The locales list asset and its checks.
#include "toolkit/services/LocalesList.h"

#include "engine/Serialize.h"
#include "engine/Validation.h"

namespace Nerak::Toolkit::Localization {

ENGINE_ASSET(LocalesList);

// so that no screen falls back to a "#key#" marker in any language
void LocalesList::Validate(engine::Validation& v) const {
  if (locales.empty()) {
    v.Problem("locales", "no locale; texts would show \"#####\"");
    return;
  }
  const LocaleDef& first = *locales.front();
  for (const auto& loc : locales) {
    const std::string& where = loc->assetPath.empty() ? v.file() : loc->assetPath;
    for (const auto& [key, text] : first.keys)
      if (!loc->keys.ContainsKey(key)) v.Report(where, "keys", "no text for \"" + key + "\"");
  }
}

}  // namespace Nerak::Toolkit::Localization
