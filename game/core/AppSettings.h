// The audio and vibration switches: kept in the saved data and applied to the audio and haptics
// services.
#pragma once
#include "engine/Object.h"
#include "toolkit/services/UniqueInstance.h"

class SavedDataController;
namespace Nerak::Toolkit {
class AudioManager;
}

class AppSettings : public Nerak::Toolkit::UniqueInstance<AppSettings> {
 public:
  engine::Ref<SavedDataController> savedDataController;
  engine::Ref<Nerak::Toolkit::AudioManager> audioManager;  // optional

  bool VibrationsEnabled() const;
  void SetVibrationsEnabled(bool enabled);
  bool AudioEnabled() const;
  void SetAudioEnabled(bool enabled);

  void AwakeInstance() override;

  template <class V> void VisitFields(V& v) {
    v("savedDataController", savedDataController);
    v("audioManager", audioManager);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetVibrationsEnabled", &AppSettings::SetVibrationsEnabled);
    c("SetAudioEnabled", &AppSettings::SetAudioEnabled);
  }

 private:
  void ApplyAudio(bool enabled);
};
