// The release zone's registration and its check.
#include "game/suspects/ReleaseTrigger.h"

#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "game/suspects/EndGame.h"

ENGINE_COMPONENT(ReleaseTrigger);

// Like the arrest zone, it has no field for its place; the hierarchy alone says whose release this
// is.
void ReleaseTrigger::Validate(engine::Validation& v) const {
  if (!GetComponentInParent<SuspectCheck>(true)) v.Problem("a release zone without a SuspectCheck on it or above it");
}
