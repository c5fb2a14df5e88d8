// The arrest zone's registration and its check.
#include "game/suspects/ArrestTrigger.h"

#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "game/suspects/EndGame.h"

ENGINE_COMPONENT(ArrestTrigger);

// The zone stores no link to its place, so the SuspectCheck has to be reachable through its
// parents.
void ArrestTrigger::Validate(engine::Validation& v) const {
  if (!GetComponentInParent<SuspectCheck>(true)) v.Problem("an arrest zone without a SuspectCheck on it or above it");
}
