// Audio mixing (placeholder until sources and the mixer land).
#include "engine/Audio.h"

namespace engine {
AudioSystem::AudioSystem(World& world) : world_(world) {}
AudioSystem::~AudioSystem() = default;
void AudioSystem::Mix(float) {}
}  // namespace engine
