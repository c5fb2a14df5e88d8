// Playing effects.
#include "toolkit/services/FX.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Particles.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/services/FXCamAnimator.h"
#include "toolkit/services/PoolsManager.h"

namespace Nerak::Toolkit {

// Plays effects by cloning: PlayInstance takes a copy of this template through the pools,
// activates it, starts its parts and then moves it to the spawning point. PlayInternal works on
// the object it is called on, firing the animator, particles and sound, then the camera trigger if
// one is set.
void FX::PlayNow() { PlayInstance(nullptr, nullptr); }

FX* FX::PlayInstance(engine::Transform* spawnerObj, engine::Transform* otherParent) {
  if (!spawnerObj) spawnerObj = defaultSpawningCont.get();
  // This follows the default above, so PlayInstance(nullptr, nullptr) uses defaultSpawningCont
  // both as parent and as spawning point.
  if (!otherParent) otherParent = spawnerObj;
  FX* clone = Pooling::PoolsManager::InstantiateTemplate(this, otherParent, engine::Vector3(0.f),
                                                         engine::Euler(engine::Vector3(0.f)), false);
  if (!clone) return nullptr;
  clone->gameObject().SetActive(true);
  clone->PlayInternal();
  // a parent given without a spawning point leaves the clone where the parent put it
  if (otherParent && spawnerObj)
    clone->transform().SetPositionAndRotation(spawnerObj->position(), spawnerObj->rotation());
  return clone;
}

void FX::TryPlayInstance(FX* fx, engine::Transform* spawnerObj, engine::Transform* otherParent) {
  if (fx) fx->PlayInstance(spawnerObj, otherParent);
}

void FX::PlayInternal() {
  if (animator) animator->SetTrigger("Play");
  PlayParticles();
  // The sound instance is kept on the object that plays, so after PlayInstance it is found on the
  // clone, not on the template.
  sfxInstance_ = soundFx.Play(&transform());
  // Without a main camera, or an FXCamAnimator on it, the trigger is dropped silently.
  if (!cameraTrigger.empty())
    if (engine::Camera* cam = world()->mainCamera())
      if (auto* camAnimator = cam->GetComponent<FXCamAnimator>()) camAnimator->Trigger(cameraTrigger);
}

void FX::PlayParticles() {
  if (particles) particles->Play();
  for (auto& p : particlesArray)
    if (p) p->Play();
}

void FX::StopParticles() {
  if (particles) particles->Stop();
  for (auto& p : particlesArray)
    if (p) p->Stop();
}

ENGINE_COMPONENT(FX);

}  // namespace Nerak::Toolkit
