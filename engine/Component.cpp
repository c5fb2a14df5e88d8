// Components: their object, their enabled flag and the routines started on them.
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

// The null test stands before isLive, so a component without an object simply counts as inactive.
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->isLive(); }

// Setting the value it already has returns early, so the world hears only of real changes. The
// flag is written first, so both notices find the new state.
void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if ((type_->roles & kRoleBody) && world()) world()->BodyLinksChanged();
  if (gameObject_ && world()) world()->ComponentEnabledChanged(*this);
}

// Bits other than the three per-frame hooks are dropped. Passing 0 takes every skipped hook back.
void Component::SkipHooks(uint32_t hooks) {
  hooks &= kHookUpdate | kHookFixedUpdate | kHookLateUpdate;
  if (hooks == skippedHooks_) return;
  skippedHooks_ = hooks;
  if (gameObject_ && world()) world()->Relist(*this);
}

RoutineId Component::StartRoutine(Routine routine) { return world()->StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { if (world()) world()->StopRoutine(this, id); }
void Component::StopAllRoutines() { if (world()) world()->StopRoutines(this); }

}  // namespace engine
