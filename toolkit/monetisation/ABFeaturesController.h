// Whether a named feature is on for this player: the feature's default, overridden by the entries
// naming the player's cohort. Answers are cached per feature until ClearCache.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Object.h"
#include "toolkit/monetisation/ABCohortProvider.h"
#include "toolkit/monetisation/ABFeaturesDef.h"
#include "toolkit/services/UniqueInstance.h"

namespace Nerak::Toolkit::ABTests {

class ABFeaturesController : public UniqueInstance<ABFeaturesController> {
 public:
  engine::Ref<IABCohortProvider> cohortProvider;
  std::shared_ptr<const ABFeaturesDef> def;
  std::unordered_map<std::string, bool> features;  // cached answers by feature name

  bool IsFeatureActive(const std::string& id, bool useCache);
  void ClearCache() { features.clear(); }
  std::optional<bool> GetCachedValue(const std::string& id) const;
  void CacheValue(const std::string& id, bool value) { features[id] = value; }
  // Uncached: a feature the table does not name is off.
  bool CheckFeatureActiveInternal(const std::string& id);
  bool CohortIs(const std::string& value);

  template <class V> void VisitFields(V& v) {
    v("cohortProvider", cohortProvider);
    v("def", def);
  }
};

}  // namespace Nerak::Toolkit::ABTests
