// Where the player's A/B cohort comes from: the abstract provider, and the toolkit's provider that
// draws a cohort the first time one is needed and stores it through callbacks of the publisher
// bridge.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "toolkit/monetisation/ABFeaturesDef.h"

namespace Nerak::Toolkit::ABTests {

class IABCohortProvider : public engine::Component {
 public:
  virtual std::string GetPlayerCohort() = 0;
  virtual std::vector<std::string> GetAvailableCohorts() = 0;
  // None clears the cohort, so that the next question reads the store (and draws) again.
  virtual void SetPlayerCohort(const std::optional<std::string>& cohort) = 0;
};

class ToolkitABCohortProvider : public IABCohortProvider {
 public:
  static constexpr const char* ControlCohortName = "Control";

  using GetSavedCohort = std::function<std::string()>;
  using SaveCohort = std::function<void(const std::optional<std::string>&)>;

  ToolkitABCohortProvider();

  std::shared_ptr<const ABCohortsDef> cohortsDef;
  GetSavedCohort getSavedCohortDelegate;
  SaveCohort saveCohortDelegate;
  std::optional<std::string> currentCohort;  // none: not yet read this run
  engine::Random random;

  void Setup(GetSavedCohort getSavedCohort, SaveCohort saveCohort);
  std::string GetPlayerCohort() override;
  void SetPlayerCohort(const std::optional<std::string>& cohort) override;
  std::vector<std::string> GetAvailableCohorts() override;

  static std::string DrawRandomCohort(engine::Random& rand, const ABCohortsDef* def);
  // The draw for a given roll in [0, 1): the first candidate whose cumulative chance reaches it.
  static std::string CohortForRoll(double roll, const ABCohortsDef* def);
  // The control cohort first, then the authored cohorts in order.
  static std::vector<std::string> GetAvailableCohorts(const ABCohortsDef* def);

  template <class V> void VisitFields(V& v) { v("cohortsDef", cohortsDef); }
};

}  // namespace Nerak::Toolkit::ABTests
