// Sources: play and stop, and registration with the world's audio system while enabled.
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

// Holds the play state of one clip: whether it plays and where, as a fractional frame position
// that the audio system advances. Enabling registers the source before it may start, and disabling
// stops it before it unregisters. Setting the clip it already has changes nothing, so playback
// goes on.
void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    log::WarningWith(&gameObject(), "Can not play a disabled audio source");
    return;
  }
  // For a synthesised clip not yet rendered, samples() does the rendering here.
  if (!clip_ || clip_->samples() == 0) {
    playing_ = false;
    return;
  }
  float p = std::isfinite(pitch) ? std::clamp(pitch, -3.f, 3.f) : 1.f;
  // Backwards play starts just inside the end: with 1000 frames the position falls within frame
  // 999, not at 1000, which is past the last one.
  position_ = p < 0.f ? static_cast<double>(clip_->samples()) - 1e-9 : 0.0;
  playing_ = true;
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
}

float AudioSource::time() const {
  if (!clip_ || clip_->frequency() <= 0) return 0.f;
  return static_cast<float>(position_ / clip_->frequency());
}

void AudioSource::SetTime(float seconds) {
  if (!clip_ || !std::isfinite(seconds)) return;
  double frames = static_cast<double>(clip_->samples());
  // At 44100 frames per second, 0.5 s becomes frame 22050; times outside the clip land on its
  // start or end.
  position_ = std::clamp(static_cast<double>(seconds) * clip_->frequency(), 0.0, std::max(0.0, frames));
}

void AudioSource::OnEnable() {
  if (!registered_) {
    world()->audio().Register(this);
    registered_ = true;
  }
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (registered_) {
    world()->audio().Unregister(this);
    registered_ = false;
  }
}

AudioSource::~AudioSource() {
  if (registered_ && world()) world()->audio().Unregister(this);
}

ENGINE_COMPONENT(AudioSource);

}  // namespace engine
