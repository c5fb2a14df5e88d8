// Definition lookup for the game's components.
#include "game/core/CoreBehaviour.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"

const ::CoreDef& CoreBehaviour::CoreDef() const {
  if (coreDef) return *coreDef;
  if (auto* provider = GetComponentInParent<CoreDefProvider>(true)) {
    if (!provider->coreDef)
      throw engine::AuthoringError("the CoreDefProvider on " + provider->gameObject().name +
                                   " has no coreDef; set its coreDef asset");
    coreDef = provider->coreDef;
    return *coreDef;
  }
  throw engine::AuthoringError("Object " + gameObject().name +
                               " is a CoreBehaviour but not a child of a CoreDefProvider and cannot get a CoreDef reference");
}

ENGINE_COMPONENT(CoreDefProvider);

void CoreDefProvider::Validate(engine::Validation& v) const {
  // a template's provider may be filled where it is placed; a scene's is played as it stands
  if (v.inScene() && !coreDef) v.Problem("CoreDefProvider.coreDef is not set");
}
