// An authored sound, embedded by value in other components: playing it creates an SFXInstance
// object (a clone of a custom template, or a plain one) that plays once and removes itself.
#pragma once
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Object.h"
#include "toolkit/services/SFXInstance.h"

namespace engine {
class Transform;
}

namespace Nerak::Toolkit {

struct SFX {
  engine::Ref<SFXInstance> customTemplate;       // cloned instead of a plain object; optional
  std::shared_ptr<const engine::AudioClip> clip;  // optional
  engine::AudioMixerGroup group;                  // optional

  // The playing instance under `parent`, or none when there is neither a template nor a clip.
  SFXInstance* Play(engine::Transform* parent) const;
  // A new instance under `parent` at local position zero (not started).
  SFXInstance* Instanciate(engine::Transform* parent) const;
  // A plain object with a flat (non-spatial) source that plays on creation, and its instance.
  SFXInstance* createDefaultInstance() const;

  template <class V> void VisitFields(V& v) {
    v("customTemplate", customTemplate);
    v("clip", clip);
    v("group", group);
  }
};

}  // namespace Nerak::Toolkit
