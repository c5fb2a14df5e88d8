// The authoring limit of a numeric field, declared beside the field in VisitFields (engine/Fields.h).
#pragma once

namespace engine {

// The values content may give a numeric field; anything outside is an authoring error.
struct Range {
  double min;
  double max;
};

}  // namespace engine
