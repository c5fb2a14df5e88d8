// A visual effect template: an animator, particle systems, an optional sound and an optional
// camera trigger. Playing it clones the template through the pools and plays the clone at a
// spawning point. The clones are never released here: an effect template carries its own
// release (a DelayedDestroy, for instance).
#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "toolkit/services/SFX.h"

namespace engine {
class Animator;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace Nerak::Toolkit {

class FX : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;  // receives the trigger "Play"; optional
  std::vector<engine::Ref<engine::ParticleSystem>> particlesArray;
  SFX soundFx;
  std::string cameraTrigger;                          // sent to the main camera's FXCamAnimator; empty = none
  engine::Ref<engine::Transform> defaultSpawningCont;  // spawning point when the caller gives none
  engine::Ref<engine::ParticleSystem> particles;      // deprecated: one system handled like the list

  // The sound instance of the last play.
  SFXInstance* SfxInstance() const { return sfxInstance_.get(); }

  void PlayNow();
  // A clone of this effect under `otherParent` (else under the spawning point), playing, placed
  // at the spawning point.
  FX* PlayInstance(engine::Transform* spawnerObj, engine::Transform* otherParent);
  static void TryPlayInstance(FX* fx, engine::Transform* spawnerObj, engine::Transform* otherParent);
  void PlayInternal();
  void PlayParticles();
  void StopParticles();

  template <class V> void VisitFields(V& v) {
    v("animator", animator);
    v("particlesArray", particlesArray);
    v("soundFx", soundFx);
    v("cameraTrigger", cameraTrigger);
    v("defaultSpawningCont", defaultSpawningCont);
    v("particles", particles);
  }
  template <class C> static void VisitCalls(C& c) {
    c("PlayNow", &FX::PlayNow);
    c("PlayInternal", &FX::PlayInternal);
    c("PlayParticles", &FX::PlayParticles);
    c("StopParticles", &FX::StopParticles);
  }

 private:
  engine::Ref<SFXInstance> sfxInstance_;
};

}  // namespace Nerak::Toolkit
