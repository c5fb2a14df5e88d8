// Registration of the locales list asset.
#include "toolkit/services/LocalesList.h"

#include "engine/Serialize.h"

namespace Nerak::Toolkit::Localization {
ENGINE_ASSET(LocalesList);
}  // namespace Nerak::Toolkit::Localization
