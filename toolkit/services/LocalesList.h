// The available locales in order of preference; the first is the fall-back.
#pragma once
#include <memory>
#include <vector>

#include "engine/Content.h"
#include "toolkit/services/LocaleDef.h"

namespace Nerak::Toolkit::Localization {

class LocalesList : public engine::Asset {
 public:
  std::vector<std::shared_ptr<const LocaleDef>> locales;
  template <class V> void VisitFields(V& v) { v("locales", locales); }
  // Every locale has a text for each key of the first one (engine/Validation.h).
  void Validate(engine::Validation& v) const;
};

}  // namespace Nerak::Toolkit::Localization
