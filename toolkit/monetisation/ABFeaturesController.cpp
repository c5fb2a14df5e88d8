// Feature answers from the table and the player's cohort, with their cache.
#include "toolkit/monetisation/ABFeaturesController.h"

#include "engine/Serialize.h"

namespace Nerak::Toolkit::ABTests {

bool ABFeaturesController::IsFeatureActive(const std::string& id, bool useCache) {
  if (!useCache) return CheckFeatureActiveInternal(id);
  if (auto cached = GetCachedValue(id)) return *cached;
  bool value = CheckFeatureActiveInternal(id);
  CacheValue(id, value);
  return value;
}

std::optional<bool> ABFeaturesController::GetCachedValue(const std::string& id) const {
  auto it = features.find(id);
  if (it == features.end()) return std::nullopt;
  return it->second;
}

bool ABFeaturesController::CheckFeatureActiveInternal(const std::string& id) {
  if (!def) return false;
  for (const ABFeature& f : def->features) {
    if (f.id != id) continue;
    bool on = f.defaultOn;
    // every match counts, so the last entry for the player's cohort wins
    for (const ABCohortDef& m : f.modifierCohort)
      if (CohortIs(m.cohort)) on = m.onModifier;
    return on;
  }
  return false;
}

bool ABFeaturesController::CohortIs(const std::string& value) {
  IABCohortProvider* p = cohortProvider.get();
  return (p ? p->GetPlayerCohort() : std::string()) == value;
}

}  // namespace Nerak::Toolkit::ABTests

using Nerak::Toolkit::ABTests::ABFeaturesController;
ENGINE_COMPONENT(ABFeaturesController);
