// Output switches and music.
#include "toolkit/services/AudioManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Switches output through the listener and two mixer volumes, and tracks one current music source.
// PlayMusic and CrossFadeMusic both stop a running fade first, so that an earlier fade does not go
// on changing volumes under the new music. A fade is a routine that steps once a frame and clears
// its own id when it ends.
void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
  SetMasterEnabled(masterEnabled);
  SetMusicEnabled(musicEnabled);
  SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled) {
  if (listener) listener->SetEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) { SetGroupEnabled(musicVolumeParamName, enabled); }

void AudioManager::SetSFXEnabled(bool enabled) { SetGroupEnabled(sfxVolumeParamName, enabled); }

void AudioManager::SetGroupEnabled(const std::string& paramName, bool enabled) {
  if (!mixer) {
    engine::log::ErrorWith(&gameObject(), "AudioManager has no mixer: the volume " + paramName + " cannot be set");
    return;
  }
  mixer->SetFloat(paramName, enabled ? 0.f : -100.f);
}

void AudioManager::StopCurrentMusic() {
  if (currentMusicSource) currentMusicSource->Stop();
  currentMusicSource = nullptr;
}

void AudioManager::PlayMusic(engine::AudioSource* source) {
  StopCrossFade();
  StopCurrentMusic();
  if (!source) return;
  // A stopped fade can leave a source at a partial volume, so it is set back to full here.
  source->volume = 1.f;
  source->Play();
  currentMusicSource = source;
}

void AudioManager::StopCrossFade() {
  if (crossFadeRoutine) StopRoutine(crossFadeRoutine);
  crossFadeRoutine = {};
}

void AudioManager::CrossFadeMusic(engine::AudioSource* newSource, float duration) {
  StopCrossFade();
  // The routine must receive the old source before currentMusicSource is replaced below, otherwise
  // the new source would be faded against itself.
  engine::Routine routine = CrossFadeRoutine(currentMusicSource.get(), newSource, duration);
  currentMusicSource = newSource;
  crossFadeRoutine = StartRoutine(std::move(routine));
}

engine::Routine AudioManager::CrossFadeRoutine(engine::AudioSource* prevSource, engine::AudioSource* newSource,
                                               float duration) {
  // handles, not pointers: either source may be destroyed while the fade runs
  engine::Ref<engine::AudioSource> prev(prevSource), next(newSource);
  if (next) next->Play();
  float t = 0.f;
  // A duration of zero or less skips the loop, so there is no division by zero and the old source
  // stops without a fade.
  while (t < duration) {
    // With a duration of 2, t at 0.5 puts the old source at 0.75 and the new one at 0.25.
    if (prev) prev->volume = 1.f - t / duration;
    if (next) next->volume = t / duration;
    co_await engine::WaitEndOfFrame{};
    t += world()->time().deltaTime;
  }
  if (prev) prev->Stop();
  crossFadeRoutine = {};
}

ENGINE_COMPONENT(AudioManager);

}  // namespace Nerak::Toolkit
