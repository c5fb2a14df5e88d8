// Marker of a line-up place's release zone: the player recognises it on contact and lets the
// place's suspect go.
#pragma once
#include "engine/Component.h"

class ReleaseTrigger : public engine::Component {
 public:
  void Validate(engine::Validation& v) const;
};
