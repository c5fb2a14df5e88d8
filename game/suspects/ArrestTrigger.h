// Marker of a line-up place's arrest zone: the player recognises it on contact and arrests the
// place's suspect.
#pragma once
#include "engine/Component.h"

class ArrestTrigger : public engine::Component {
 public:
  void Validate(engine::Validation& v) const;  // it needs a SuspectCheck on it or above it
};
