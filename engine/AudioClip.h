// A sound as a definition asset: samples decoded from a WAV file in content, or synthesised from
// a short description, so the game can ship its own sounds.
//
//   {"type": "AudioClip", "file": "sounds/hit.wav"}
//   {"type": "AudioClip", "name": "coin", "synth": {"wave": "square", "frequency": 880, "duration": 0.12,
//                                                   "attack": 0.005, "release": 0.08, "volume": 0.4, "sweep": 2000}}
//   "synth" may also be a list of such tones, played one after the other (jingles, music loops).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Wav.h"

namespace engine {

// The "file" member: a content path and the samples read from it.
struct AudioClipFile {
  std::string path;
  PcmData pcm;
};
// The "synth" member: the tones, and the samples rendered from them when first wanted (nothing
// can be heard before the first frame opens the audio device, so the start does not wait for them).
struct AudioClipSynth {
  std::vector<SynthTone> tones;
  struct Rendered;
  std::shared_ptr<Rendered> rendered;  // shared by the copies of one clip's tones
  // renders them once, on whichever thread asks first
  const PcmData& pcm() const;
  bool NeedsRendering() const;
};

class AudioClip : public Asset {
 public:
  // Clips made in code (tests, tools).
  static std::shared_ptr<AudioClip> Create(std::string name, PcmData pcm);

  // The authored name, else the WAV file's or the asset file's name without folder and extension.
  std::string name() const;
  const PcmData& pcm() const;
  float length() const { return pcm().length(); }  // seconds
  size_t samples() const { return pcm().frames(); }
  int channels() const { return pcm().channels; }
  int frequency() const { return pcm().sampleRate; }
  // renders a synthesised clip's samples ahead of its first use
  bool Prefetch() const override;

  template <class V> void VisitFields(V& v) {
    v("name", name_);
    v("file", file_);
    v("synth", synth_);
  }

 private:
  std::string name_;
  AudioClipFile file_;
  AudioClipSynth synth_;
  PcmData direct_;
};

}  // namespace engine
