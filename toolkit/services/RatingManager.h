// Opens the store page where players rate the game, per platform as configured.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Platform.h"
#include "toolkit/services/UniqueInstance.h"

namespace Nerak::Toolkit {

struct RatingPlatformConf {
  engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  std::string ratingUrl;
  template <class V> void VisitFields(V& v) {
    v("platform", platform);
    v("ratingUrl", ratingUrl);
  }
};

class RatingConf : public engine::Asset {
 public:
  std::vector<RatingPlatformConf> platformsConf;
  template <class V> void VisitFields(V& v) { v("platformsConf", platformsConf); }
};

class RatingManager : public UniqueInstance<RatingManager> {
 public:
  std::shared_ptr<const RatingConf> conf;

  // Opens the page configured for the platform the game runs on. Only web and store addresses are
  // handed to the system's URL handler (as one argument, never through a shell); any other
  // configured address is refused with an error.
  bool OpenRating();
  static void TryOpenRating();

  // Whether an address may be opened: an http, https, market or itms-apps scheme, something after
  // it that is not a path, and no white space or control characters.
  static bool IsOpenableUrl(const std::string& url);

  template <class V> void VisitFields(V& v) { v("conf", conf); }
  template <class C> static void VisitCalls(C& c) { c("OpenRating", &RatingManager::OpenRating); }
};

}  // namespace Nerak::Toolkit
