// Store rating page.
#include "toolkit/services/RatingManager.h"

#include <cctype>
#include <string>

#include "engine/Serialize.h"

namespace Nerak::Toolkit {

bool RatingManager::IsOpenableUrl(const std::string& url) {
  std::string lower;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
    lower.push_back(static_cast<char>(std::tolower(u)));
  }
  // web pages and the two stores' own links; never a file, a script or a command
  static const char* const kSchemes[] = {"https://", "http://", "market://", "itms-apps://"};
  for (const char* scheme : kSchemes) {
    size_t n = std::char_traits<char>::length(scheme);
    if (lower.compare(0, n, scheme) == 0) return n < lower.size() && lower[n] != '/';
  }
  return false;
}

bool RatingManager::OpenRating() {
  engine::Platform& platform = world()->platform();
  const RatingPlatformConf* found = nullptr;
  if (conf)
    for (const RatingPlatformConf& c : conf->platformsConf)
      if (c.platform == platform.runtimePlatform()) {
        found = &c;
        break;
      }
  if (!found) {
    engine::log::Error("OpenRating called but no conf defined for current platform.");
    return false;
  }
  if (!IsOpenableUrl(found->ratingUrl)) {
    engine::log::Error(
        "OpenRating refused the address \"{0}\": only http, https, market and itms-apps addresses are opened",
        found->ratingUrl);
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
