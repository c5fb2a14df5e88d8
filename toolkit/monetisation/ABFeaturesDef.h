// The feature table of the A/B tests: for each named feature its default state and the cohorts
// that override it.
#pragma once
#include <string>
#include <vector>

#include "engine/Content.h"

namespace Nerak::Toolkit::ABTests {

struct ABCohortDef {
  std::string cohort;
  bool onModifier = true;  // the state the feature takes for players of `cohort`
  template <class V> void VisitFields(V& v) {
    v("cohort", cohort);
    v("onModifier", onModifier);
  }
};

struct ABFeature {
  std::string id;
  bool defaultOn = false;
  std::vector<ABCohortDef> modifierCohort;
  template <class V> void VisitFields(V& v) {
    v("id", id);
    v("defaultOn", defaultOn);
    v("modifierCohort", modifierCohort);
  }
};

class ABFeaturesDef : public engine::Asset {
 public:
  std::vector<ABFeature> features;
  template <class V> void VisitFields(V& v) { v("features", features); }
};

// The experiment cohorts (the control cohort is implied) and the chance of each, the control
// cohort included.
class ABCohortsDef : public engine::Asset {
 public:
  float cohortPercentageChance = 0.f;  // compared with a uniform draw in [0, 1)
  std::vector<std::string> cohorts;
  template <class V> void VisitFields(V& v) {
    v("cohortPercentageChance", cohortPercentageChance);
    v("cohorts", cohorts);
  }
};

}  // namespace Nerak::Toolkit::ABTests
