// Store rating page.
#include "toolkit/services/RatingManager.h"

#include "engine/Platform.h"
#include "engine/Serialize.h"

namespace Nerak::Toolkit {

// Opens the rating page configured for the running platform. The entry is looked up first, its
// address is checked next, and only an accepted one reaches the platform; each failure logs an
// error and returns false.
bool RatingManager::IsOpenableUrl(const std::string& url) { return engine::IsWebAddress(url); }

bool RatingManager::OpenRating() {
  engine::Platform& platform = world()->platform();
  const RatingPlatformConf* found = nullptr;
  if (conf)
    for (const RatingPlatformConf& c : conf->platformsConf)
      if (c.platform == platform.runtimePlatform()) {
        // The first entry for a platform wins; later duplicates are ignored.
        found = &c;
        break;
      }
  // Covers both an unset configuration and one without an entry for this platform.
  if (!found) {
    engine::log::Error("OpenRating called but no conf defined for current platform.");
    return false;
  }
  if (!IsOpenableUrl(found->ratingUrl)) {
    engine::log::Error("OpenRating refused the address \"{0}\": only http and https addresses are opened", found->ratingUrl);
    return false;
  }
  platform.OpenURL(found->ratingUrl);
  return true;
}

void RatingManager::TryOpenRating() {
  RatingManager* m = Instance();
  if (!m) {
    engine::log::Error("TryOpenRating but there is not RatingManager instance in the scene.");
    return;
  }
  m->OpenRating();
}

ENGINE_ASSET(RatingConf);
ENGINE_COMPONENT(RatingManager);

}  // namespace Nerak::Toolkit
