// Delayed release.
#include "toolkit/services/DelayedDestroy.h"

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Counts a delay down each frame and releases the object at zero, with Start arming it the first
// time and OnReset on reuse.
void DelayedDestroy::Start() { remainingDelay = delay; }
void DelayedDestroy::OnReset() { remainingDelay = delay; }

void DelayedDestroy::Update() {
  const engine::Time& t = world()->time();
  remainingDelay -= unscaledTime ? t.unscaledDeltaTime : t.deltaTime;
  // A delay of zero is released on the first update.
  if (remainingDelay <= 0.f) Pooling::PoolsManager::ReleaseObject(&gameObject());
}

ENGINE_COMPONENT(DelayedDestroy);

}  // namespace Nerak::Toolkit
