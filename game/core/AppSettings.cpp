// The settings switches and where they apply.
#include "game/core/AppSettings.h"

#include "engine/Serialize.h"
#include "game/core/SavedDataController.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/services/VibrationManager.h"

namespace {
// Without a saved-data controller the switches read as a new SavedData's.
SavedData* DataOf(const engine::Ref<SavedDataController>& c) {
  SavedDataController* s = c.get();
  return s ? &s->SavedData() : nullptr;
}
}  // namespace

// Brings the services in line with the saved switches at start-up, before either setter has been
// called.
void AppSettings::AwakeInstance() {
  Nerak::Toolkit::VibrationManager::settings().Enabled = VibrationsEnabled();
  if (audioManager) ApplyAudio(AudioEnabled());
}

bool AppSettings::VibrationsEnabled() const {
  SavedData* d = DataOf(savedDataController);
  return d ? d->vibrationEnabled : SavedData{}.vibrationEnabled;
}

void AppSettings::SetVibrationsEnabled(bool enabled) {
  // The service is switched first, so the choice works even without a saved-data controller; it is
  // then not remembered, and VibrationsEnabled goes on reading the default.
  Nerak::Toolkit::VibrationManager::settings().Enabled = enabled;
  if (SavedData* d = DataOf(savedDataController)) {
    d->vibrationEnabled = enabled;
    savedDataController->SaveData();
  }
}

bool AppSettings::AudioEnabled() const {
  SavedData* d = DataOf(savedDataController);
  return d ? d->audioEnabled : SavedData{}.audioEnabled;
}

void AppSettings::SetAudioEnabled(bool enabled) {
  // Without an audio manager the choice is still saved, and AwakeInstance applies it once there is
  // one.
  if (audioManager) ApplyAudio(enabled);
  if (SavedData* d = DataOf(savedDataController)) {
    d->audioEnabled = enabled;
    savedDataController->SaveData();
  }
}

// One switch drives both effects and music. Callers must check audioManager first, as it is used
// here untested.
void AppSettings::ApplyAudio(bool enabled) {
  audioManager->SetSFXEnabled(enabled);
  audioManager->SetMusicEnabled(enabled);
}

ENGINE_COMPONENT(AppSettings);
