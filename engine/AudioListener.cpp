// Listener registration with the world's audio system.
#include "engine/AudioListener.h"

#include "engine/Audio.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

// Keeps the listener registered with its world's audio system while enabled. registered_ makes
// repeated calls harmless, and the destructor unregisters a listener still registered if its world
// remains.
void AudioListener::OnEnable() {
  if (registered_) return;
  world()->audio().Register(this);
  registered_ = true;
}

void AudioListener::OnDisable() {
  if (!registered_) return;
  world()->audio().Unregister(this);
  registered_ = false;
}

AudioListener::~AudioListener() {
  if (registered_ && world()) world()->audio().Unregister(this);
}

ENGINE_COMPONENT(AudioListener);

}  // namespace engine
