// Camera triggers.
#include "toolkit/services/FXCamAnimator.h"

#include "engine/Animator.h"
#include "engine/Serialize.h"

namespace Nerak::Toolkit {

// Passes a named trigger on to the animator, and drops it silently when no animator is assigned.
void FXCamAnimator::Trigger(const std::string& trigger) {
  if (animator) animator->SetTrigger(trigger);
}

ENGINE_COMPONENT(FXCamAnimator);

}  // namespace Nerak::Toolkit
