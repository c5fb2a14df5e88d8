// Switches the master, music and sound-effect output on and off (the listener and two exposed
// mixer volumes) and plays or cross-fades the music.
#pragma once
#include <memory>
#include <string>

#include "engine/AudioListener.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Routine.h"

namespace Nerak::Toolkit {

class AudioManager : public engine::Component {
 public:
  std::shared_ptr<const engine::AudioMixer> mixer;
  engine::Ref<engine::AudioListener> listener;  // master switch; optional
  std::string sfxVolumeParamName;
  std::string musicVolumeParamName;
  engine::Ref<engine::AudioSource> currentMusicSource;  // run-time
  engine::RoutineId crossFadeRoutine;                   // run-time: the cross-fade in progress

  void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
  void SetMasterEnabled(bool enabled);
  void SetMusicEnabled(bool enabled);
  void SetSFXEnabled(bool enabled);
  // The exposed parameter at 0 dB (full volume) or -100 dB (silence).
  void SetGroupEnabled(const std::string& paramName, bool enabled);
  void PlayMusic(engine::AudioSource* source);
  void StopCurrentMusic();
  void CrossFadeMusic(engine::AudioSource* newSource, float duration);
  void StopCrossFade();
  engine::Routine CrossFadeRoutine(engine::AudioSource* prevSource, engine::AudioSource* newSource, float duration);

  template <class V> void VisitFields(V& v) {
    v("mixer", mixer);
    v("listener", listener);
    v("sfxVolumeParamName", sfxVolumeParamName);
    v("musicVolumeParamName", musicVolumeParamName);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetMasterEnabled", &AudioManager::SetMasterEnabled);
    c("SetMusicEnabled", &AudioManager::SetMusicEnabled);
    c("SetSFXEnabled", &AudioManager::SetSFXEnabled);
    c("PlayMusic", &AudioManager::PlayMusic);
    c("StopCurrentMusic", &AudioManager::StopCurrentMusic);
    c("StopCrossFade", &AudioManager::StopCrossFade);
  }
};

}  // namespace Nerak::Toolkit
