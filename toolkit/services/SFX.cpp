// Playing an authored sound.
#include "toolkit/services/SFX.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Turns an authored sound into a playing object. Play gets an instance, cloned from the template
// or built plain, places it under the parent, then applies clip and group and starts the source.
SFXInstance* SFX::Play(engine::Transform* parent) const {
  if (!customTemplate && !clip) return nullptr;
  SFXInstance* instance = Instanciate(parent);
  // a custom template without a source gets no clip and no start; it removes itself next frame
  engine::AudioSource* source = instance->audioSource.get();
  if (source) {
    // An unset clip or group leaves what the template's source already has.
    if (clip) source->SetClip(clip);
    if (group) source->outputAudioMixerGroup = group;
  }
  // Named after the source's clip, so a template's own clip counts too.
  instance->gameObject().name = source && source->clip() ? "SFX_" + source->clip()->name() : "SFX_noclip";
  if (source) source->Play();
  return instance;
}

SFXInstance* SFX::Instanciate(engine::Transform* parent) const {
  engine::World& world = engine::CurrentWorld();
  SFXInstance* instance = customTemplate ? world.Instantiate(*customTemplate.get()) : createDefaultInstance();
  instance->transform().SetParent(parent);
  // Set after the parenting, so that zero is relative to the new parent.
  instance->transform().SetLocalPosition(engine::Vector3(0.f));
  return instance;
}

SFXInstance* SFX::createDefaultInstance() const {
  engine::GameObject* go = engine::CurrentWorld().CreateGameObject("New Game Object");
  auto* source = go->AddComponent<engine::AudioSource>();
  source->spatialBlend = 0.f;
  source->playOnAwake = true;
  auto* instance = go->AddComponent<SFXInstance>();
  instance->autoDestroyOnEnd = true;
  instance->audioSource = source;
  return instance;
}

}  // namespace Nerak::Toolkit
