// A player of one clip on an object: volume, pitch (the playback rate), looping, how much the
// sound is placed in space, and the mixer group it goes to. The world's audio system advances it
// as it renders each frame's mix, so "is playing" ends when the clip has really played through.
#pragma once
#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioMixer.h"
#include "engine/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioMixerGroup outputAudioMixerGroup;  // none: straight to the output
  float volume = 1.f;                     // 0..1 (clamped when mixed)
  float pitch = 1.f;                      // playback rate, -3..3 (clamped); negative plays backwards
  bool loop = false;
  float spatialBlend = 0.f;               // 0: flat stereo, 1: placed at the object, heard from the listener
  bool playOnAwake = true;                // starts whenever the source becomes active with a clip
  bool mute = false;
  float minDistance = 1.f;                // full volume within this distance (placed sounds)
  float maxDistance = 500.f;              // attenuation stops growing beyond this

  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  // Another clip stops the one playing: the play position belongs to a clip, and carried over it
  // could lie past the end of the new one.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  // Starts the clip from its beginning (from its end with a negative pitch). A source on an
  // inactive object, or without a clip, does not play.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Position in the clip, seconds.
  float time() const;
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  ~AudioSource() override;

  template <class V> void VisitFields(V& v) {
    v("clip", clip_);
    v("outputAudioMixerGroup", outputAudioMixerGroup);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("spatialBlend", spatialBlend);
    v("playOnAwake", playOnAwake);
    v("mute", mute);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Play", &AudioSource::Play);
    c("Stop", &AudioSource::Stop);
  }

 private:
  friend class AudioSystem;
  std::shared_ptr<const AudioClip> clip_;
  double position_ = 0;  // in clip frames
  bool playing_ = false;
  bool registered_ = false;
};

}  // namespace engine
