// The cohort draw and its storage through the bridge's callbacks.
#include "toolkit/monetisation/ABCohortProvider.h"

#include "engine/Log.h"
#include "engine/Serialize.h"

namespace Nerak::Toolkit::ABTests {

// Settles the player's cohort: the remembered one first, then the saved one, and if that is empty
// a random draw that is passed on to be saved. Setup supplies the read and save callbacks and has
// to run before the first question, because without a reader the answer is an empty string. The
// draw walks the control cohort and then the authored ones, adding the same chance for each.
ToolkitABCohortProvider::ToolkitABCohortProvider() : random(engine::Random::FromClock()) {}

void ToolkitABCohortProvider::Setup(GetSavedCohort getSavedCohort, SaveCohort saveCohort) {
  getSavedCohortDelegate = std::move(getSavedCohort);
  saveCohortDelegate = std::move(saveCohort);
  // Forgets the remembered cohort so that the next question goes through the new read callback.
  currentCohort.reset();
}

std::string ToolkitABCohortProvider::GetPlayerCohort() {
  if (currentCohort) return *currentCohort;
  if (!getSavedCohortDelegate) {
    engine::log::Error("Please call setup of ToolkitABCohortProvider with a valid getSavedCohortDelegate");
    return "";
  }
  currentCohort = getSavedCohortDelegate();
  engine::log::Info("Saved cohort was : {0}", *currentCohort);
  // An empty saved string counts as no cohort yet. SetPlayerCohort then replaces currentCohort
  // with the drawn name, which the last line returns.
  if (currentCohort->empty()) SetPlayerCohort(DrawRandomCohort(random, cohortsDef.get()));
  return currentCohort.value_or("");
}

void ToolkitABCohortProvider::SetPlayerCohort(const std::optional<std::string>& cohort) {
  if (!saveCohortDelegate) {
    engine::log::Error("Please call setup of ToolkitABCohortProvider with a valid set saveCohortDelegate");
    return;
  }
  currentCohort = cohort;
  saveCohortDelegate(cohort);
  engine::log::Info("New cohort {0} set", cohort.value_or(""));
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts() {
  return GetAvailableCohorts(cohortsDef.get());
}

std::vector<std::string> ToolkitABCohortProvider::GetAvailableCohorts(const ABCohortsDef* def) {
  std::vector<std::string> out{ControlCohortName};
  if (def) out.insert(out.end(), def->cohorts.begin(), def->cohorts.end());
  return out;
}

std::string ToolkitABCohortProvider::CohortForRoll(double roll, const ABCohortsDef* def) {
  const double chance = def ? static_cast<double>(def->cohortPercentageChance) : 0.0;
  double sum = 0.0;
  for (const std::string& candidate : GetAvailableCohorts(def)) {
    // With a chance of 0.25 and two authored cohorts, control covers rolls up to 0.25, the first
    // up to 0.5 and the second up to 0.75. A roll of 0.6 gives the second; 0.9 passes them all and
    // gives the empty string, meaning no cohort.
    sum += chance;
    if (roll <= sum) return candidate;
  }
  return "";
}

std::string ToolkitABCohortProvider::DrawRandomCohort(engine::Random& rand, const ABCohortsDef* def) {
  std::string result = CohortForRoll(rand.NextDouble(), def);
  engine::log::Info("Draw cohort result : {0}", result);
  return result;
}

}  // namespace Nerak::Toolkit::ABTests

using Nerak::Toolkit::ABTests::ABCohortsDef;
using Nerak::Toolkit::ABTests::ABFeaturesDef;
using Nerak::Toolkit::ABTests::ToolkitABCohortProvider;
ENGINE_ASSET(ABFeaturesDef);
ENGINE_ASSET(ABCohortsDef);
ENGINE_COMPONENT(ToolkitABCohortProvider);
