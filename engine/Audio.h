// The audio system of a world: each frame it renders that frame's duration of the mix (44.1 kHz
// stereo float) from every playing source through the mixer groups, advancing the sources as it
// goes. Headless, the block is only measured; a device backend copies the same block out.
// Buffers are sized once and reused, so a steady frame allocates nothing.
#pragma once
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class World;
class AudioSource;
class AudioListener;
class AudioMixer;
class AudioMixerGroup;

class AudioSystem {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  explicit AudioSystem(World& world);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Renders `dt` seconds of the mix (fractions of a sample carry over to the next frame).
  void Mix(float dt);
  // Off: sources are only advanced (they still end on time), nothing is rendered and every peak
  // reads 0; for runs nobody listens to, such as long headless simulations.
  bool render = true;

  // The block rendered by the last Mix: interleaved left/right samples.
  std::span<const float> LastBlock() const;
  size_t lastBlockFrames() const { return lastFrames_; }
  // Peak absolute sample of the last block at the output, and of one group (after its volume).
  float OutputPeak() const { return outputPeak_; }
  float GroupPeak(const AudioMixerGroup& group) const;

  // Exposed mixer parameters of this world (decibels).
  bool SetFloat(const AudioMixer& mixer, std::string_view parameter, float value);
  bool GetFloat(const AudioMixer& mixer, std::string_view parameter, float& value) const;
  bool ClearFloat(const AudioMixer& mixer, std::string_view parameter);

  // The listener the mix is heard through: the first enabled one, or none.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  size_t playingCount() const;

  // Sources and listeners announce themselves while enabled.
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);
  void Register(AudioListener* l);
  void Unregister(AudioListener* l);

 private:
  struct MixerState;
  MixerState* StateOf(const AudioMixer& mixer, bool create);
  const MixerState* FindState(const AudioMixer& mixer) const;
  void Reserve(size_t frames);
  void RenderSource(AudioSource& s, float* dst, size_t frames, bool audible);

  [[maybe_unused]] World& world_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<std::unique_ptr<MixerState>> mixers_;
  std::vector<float> output_;
  size_t capacity_ = 0;  // frames every buffer holds
  size_t lastFrames_ = 0;
  double carry_ = 0;     // fraction of a sample owed to the next block
  float outputPeak_ = 0;
};

}  // namespace engine
