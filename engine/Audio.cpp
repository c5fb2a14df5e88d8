// Mixing: sources are resampled (linear interpolation) at their playback rate, placed between
// the listener's ears when spatial, summed into their groups; each group applies its volume and
// flows into its parent, the master into the output.
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/AudioListener.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
// A frame longer than this is advanced silently up to its last seconds: only those are rendered.
constexpr size_t kMaxBlockFrames = static_cast<size_t>(AudioSystem::kSampleRate) * 5;
// NaN serves as the marker because every ordinary decibel value, 0 included, is a legitimate
// override; it must be tested with isnan, since NaN never compares equal.
constexpr float kNotSet = std::numeric_limits<float>::quiet_NaN();
}  // namespace

struct AudioSystem::MixerState {
  std::shared_ptr<const AudioMixer> keep;  // the asset stays alive while this world refers to it
  const AudioMixer* mixer = nullptr;
  std::vector<float> overrides;            // per group, dB; NaN = the authored volume
  std::vector<std::vector<float>> buffers; // per group, interleaved stereo
  std::vector<float> peaks;
  float VolumeDb(size_t g) const { return std::isnan(overrides[g]) ? mixer->group(g).volume : overrides[g]; }
};

AudioSystem::AudioSystem(World& world) : world_(world) {
  // Room reserved up front so that ordinary registration does not reallocate; it is not a limit.
  sources_.reserve(128);
  listeners_.reserve(4);
  Reserve(static_cast<size_t>(kSampleRate) / 3 + 1);  // the longest ordinary game frame
}

AudioSystem::~AudioSystem() = default;

// Only grows. Resizing can move the sample storage, so Mix calls this before it takes any buffer
// pointer. Group buffers grow together with the output because the mix loops index them all with
// the same frame count.
void AudioSystem::Reserve(size_t frames) {
  if (frames <= capacity_) return;
  capacity_ = frames;
  output_.resize(capacity_ * kChannels);
  for (auto& m : mixers_)
    for (auto& b : m->buffers) b.resize(capacity_ * kChannels);
}

// The view points into output_, so it holds only until the next Mix, which overwrites the samples
// and may move them.
std::span<const float> AudioSystem::LastBlock() const { return {output_.data(), lastFrames_ * kChannels}; }

void AudioSystem::Register(AudioSource* s) {
  // A source listed twice would be advanced and summed twice per block, so a repeat is ignored.
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioSystem::Unregister(AudioSource* s) { sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end()); }
void AudioSystem::Register(AudioListener* l) {
  // Order matters here: listener() takes the front entry, so a repeated registration keeps its
  // place, and when the front one leaves the next oldest takes over.
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}
void AudioSystem::Unregister(AudioListener* l) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

size_t AudioSystem::playingCount() const {
  size_t n = 0;
  for (auto* s : sources_) n += s->isPlaying() ? 1 : 0;
  return n;
}

const AudioSystem::MixerState* AudioSystem::FindState(const AudioMixer& mixer) const {
  for (auto& m : mixers_)
    if (m->mixer == &mixer) return m.get();
  return nullptr;
}

AudioSystem::MixerState* AudioSystem::StateOf(const AudioMixer& mixer, bool create) {
  for (auto& m : mixers_)
    if (m->mixer == &mixer) return m.get();
  if (!create) return nullptr;
  auto st = std::make_unique<MixerState>();
  // Empty when no shared_ptr owns the mixer; such a mixer has to outlive this state by other
  // means.
  st->keep = mixer.weak_from_this().lock();
  st->mixer = &mixer;
  size_t n = mixer.groupCount();
  st->overrides.assign(n, kNotSet);
  // Sized to the current capacity and zeroed, so a state first created in the middle of Mix, after
  // the clearing pass, can be summed into at once.
  st->buffers.assign(n, std::vector<float>(capacity_ * kChannels, 0.f));
  st->peaks.assign(n, 0.f);
  mixers_.push_back(std::move(st));
  return mixers_.back().get();
}

bool AudioSystem::SetFloat(const AudioMixer& mixer, std::string_view parameter, float value) {
  int g = mixer.ExposedGroup(parameter);
  if (g < 0) return false;
  // Creates the state if needed, so a volume set before anything plays through the mixer is kept.
  // A NaN value acts like ClearFloat.
  StateOf(mixer, true)->overrides[static_cast<size_t>(g)] = value;
  return true;
}

bool AudioSystem::GetFloat(const AudioMixer& mixer, std::string_view parameter, float& value) const {
  int g = mixer.ExposedGroup(parameter);
  if (g < 0) return false;
  const MixerState* st = FindState(mixer);
  // Reading never creates a state: without one, the authored volume is the answer.
  value = st ? st->VolumeDb(static_cast<size_t>(g)) : mixer.group(static_cast<size_t>(g)).volume;
  return true;
}

bool AudioSystem::ClearFloat(const AudioMixer& mixer, std::string_view parameter) {
  int g = mixer.ExposedGroup(parameter);
  if (g < 0) return false;
  if (MixerState* st = StateOf(mixer, false)) st->overrides[static_cast<size_t>(g)] = kNotSet;
  return true;
}

float AudioSystem::GroupPeak(const AudioMixerGroup& group) const {
  if (!group) return 0.f;
  const MixerState* st = FindState(*group.audioMixer);
  // A negative index turns into a huge size_t in the cast, so this one comparison rejects both
  // ends of the range.
  if (!st || static_cast<size_t>(group.index) >= st->peaks.size()) return 0.f;
  return st->peaks[static_cast<size_t>(group.index)];
}

// Adds the source's next frames into dst and moves its position on by the same amount. With
// audible false or dst null it only moves the position, so clips end on time unheard.
void AudioSystem::RenderSource(AudioSource& s, float* dst, size_t frames, bool audible) {
  const AudioClip* clip = s.clip_.get();
  const size_t n = clip ? clip->samples() : 0;
  if (n == 0) {
    s.Stop();
    return;
  }
  const PcmData& pcm = clip->pcm();
  const double len = static_cast<double>(n);
  float pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, -3.f, 3.f) : 1.f;
  // Clip frames consumed per output frame: a 22050 Hz clip at pitch 1 gives 0.5, and a negative
  // pitch runs backwards.
  const double rate = static_cast<double>(pitch) * pcm.sampleRate / kSampleRate;
  float vol = s.mute || !std::isfinite(s.volume) ? 0.f : std::clamp(s.volume, 0.f, 1.f);
  double pos = s.position_;
  // never read outside the clip, whatever the position was left at
  if (!(pos >= 0 && pos < len)) {
    // NaN fails both comparisons above and lands here too; it cannot be wrapped, so even a looping
    // source stops.
    if (!s.loop || !std::isfinite(pos)) {
      s.Stop();
      return;
    }
    pos = std::fmod(pos, len);
    // fmod keeps the sign of its dividend: -1 in a clip of 100 frames stays -1 and becomes 99
    // here.
    if (pos < 0) pos += len;
  }

  if (!audible || vol == 0.f || !dst) {
    pos += rate * static_cast<double>(frames);
    if (s.loop) {
      pos = std::fmod(pos, len);
      if (pos < 0) pos += len;
      s.position_ = pos;
    } else if (pos >= len || pos < 0) {
      s.Stop();
    } else {
      s.position_ = pos;
    }
    return;
  }

  // placement between the ears, fixed for the block
  float gl = vol, gr = vol;
  float blend = std::isfinite(s.spatialBlend) ? std::clamp(s.spatialBlend, 0.f, 1.f) : 0.f;
  if (blend > 0.f) {
    // The listener exists here: Mix passes audible as true only when it found one, and the silent
    // path has already returned.
    const Transform& lt = listener()->transform();
    Vector3 d = s.transform().position() - lt.position();
    float dist = glm::length(d);
    // The small floor keeps the division below away from zero.
    float minD = std::max(std::isfinite(s.minDistance) ? s.minDistance : 1.f, 1e-3f);
    float maxD = std::max(std::isfinite(s.maxDistance) ? s.maxDistance : minD, minD);
    // Inverse distance: with minD 1 and maxD 50, a source 4 away gets 0.25, and past 50 it stays
    // at 0.02 rather than fading to silence.
    float att = minD / std::clamp(dist, minD, maxD);
    float pan = dist > 1e-6f ? std::clamp(glm::dot(d / dist, lt.right()), -1.f, 1.f) : 0.f;
    // Maps pan -1..1 to 0..π/2 for a constant-power pan; the √2 below makes a centred source
    // exactly 1 per ear before attenuation.
    float angle = (pan + 1.f) * static_cast<float>(std::numbers::pi / 4);
    float l3 = att * std::cos(angle) * std::numbers::sqrt2_v<float>;
    float r3 = att * std::sin(angle) * std::numbers::sqrt2_v<float>;
    // Blends from the plain volume to the placed one: l3 0.25 at blend 0.5 gives a factor of
    // 0.625.
    gl = vol * (1.f + (l3 - 1.f) * blend);
    gr = vol * (1.f + (r3 - 1.f) * blend);
  }

  const float* src = pcm.samples.data();
  const bool stereo = pcm.channels == 2;
  if (rate == 1.0 && pos >= 0 && pos == std::floor(pos)) {
    // the common case (a clip at the output rate, unshifted): straight runs, no interpolation
    auto p = static_cast<size_t>(pos);
    size_t done = 0;
    while (done < frames) {
      // Runs end at the block's end or the clip's: 30 frames from position 90 of a looping
      // 100-frame clip take 10, then 20 from the start.
      size_t run = std::min(frames - done, n - p);
      float* d = dst + 2 * done;
      if (stereo) {
        const float* q = src + 2 * p;
        for (size_t k = 0; k < run; ++k) {
          d[2 * k] += q[2 * k] * gl;
          d[2 * k + 1] += q[2 * k + 1] * gr;
        }
      } else {
        const float* q = src + p;
        for (size_t k = 0; k < run; ++k) {
          d[2 * k] += q[k] * gl;
          d[2 * k + 1] += q[k] * gr;
        }
      }
      done += run;
      p += run;
      if (p >= n) {
        if (!s.loop) {
          s.Stop();
          return;
        }
        p = 0;
      }
    }
    s.position_ = static_cast<double>(p);
    return;
  }
  for (size_t i = 0; i < frames; ++i) {
    if (!s.loop && (pos >= len || pos < 0)) break;
    auto i0 = static_cast<size_t>(pos);
    // Adding len to a tiny negative position can round to len itself, which would index one past
    // the end.
    if (i0 >= n) i0 = n - 1;
    // The last frame blends into the first when looping, so the seam is smooth; otherwise it
    // blends with itself.
    size_t i1 = i0 + 1 < n ? i0 + 1 : (s.loop ? 0 : i0);
    auto frac = static_cast<float>(pos - static_cast<double>(i0));
    float l, r;
    if (stereo) {
      l = src[2 * i0] + (src[2 * i1] - src[2 * i0]) * frac;
      r = src[2 * i0 + 1] + (src[2 * i1 + 1] - src[2 * i0 + 1]) * frac;
    } else {
      l = r = src[i0] + (src[i1] - src[i0]) * frac;
    }
    dst[2 * i] += l * gl;
    dst[2 * i + 1] += r * gr;
    pos += rate;
    if (s.loop) {
      if (pos >= len || pos < 0) {
        pos = std::fmod(pos, len);
        if (pos < 0) pos += len;
      }
    }
  }
  if (!s.loop && (pos >= len || pos < 0)) s.Stop();
  else s.position_ = pos;
}

void AudioSystem::Mix(float dt) {
  // Cleared before the early returns, so a paused frame reports an empty block and zero peaks
  // instead of the previous ones.
  lastFrames_ = 0;
  outputPeak_ = 0.f;
  for (auto& m : mixers_) std::fill(m->peaks.begin(), m->peaks.end(), 0.f);
  // Written as a negation so that NaN is rejected along with zero and negative times.
  if (!(dt > 0.f) || !std::isfinite(dt)) return;
  double exact = static_cast<double>(dt) * kSampleRate + carry_;
  auto total = static_cast<size_t>(std::floor(exact));
  // If dt is worth 4.41 samples, blocks of 4, 4 and 5 frames follow as the remainder grows, so no
  // drift builds up.
  carry_ = exact - static_cast<double>(total);
  if (total == 0) return;

  AudioListener* lis = listener();
  if (!render) {
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i]->isPlaying()) RenderSource(*sources_[i], nullptr, total, false);
    return;
  }
  if (total > kMaxBlockFrames) {
    // A 6 second frame skips 44100 frames silently and renders the remaining 220500.
    size_t skip = total - kMaxBlockFrames;
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i]->isPlaying()) RenderSource(*sources_[i], nullptr, skip, false);
    total = kMaxBlockFrames;
  }
  const size_t frames = total;
  Reserve(frames);
  const size_t count = frames * kChannels;
  std::fill(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count), 0.f);
  if (!lis) {
    // nobody hears this world (a headless run): the sources only move through their clips, and
    // the block is silence, as the full mix would find
    for (size_t i = 0; i < sources_.size(); ++i)
      if (sources_[i]->isPlaying()) RenderSource(*sources_[i], nullptr, frames, false);
    lastFrames_ = frames;
    return;
  }
  for (auto& m : mixers_)
    for (auto& b : m->buffers) std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(count), 0.f);

  for (size_t i = 0; i < sources_.size(); ++i) {
    AudioSource& s = *sources_[i];
    if (!s.isPlaying()) continue;
    // Sources without a group, or whose index the mixer lacks, go straight to the output.
    float* dst = output_.data();
    const AudioMixerGroup& g = s.outputAudioMixerGroup;
    if (g && static_cast<size_t>(g.index) < g.audioMixer->groupCount())
      dst = StateOf(*g.audioMixer, true)->buffers[static_cast<size_t>(g.index)].data();
    RenderSource(s, dst, frames, lis != nullptr);
  }

  // groups in reverse authored order: every child is done before its parent
  for (auto& m : mixers_) {
    for (size_t gi = m->buffers.size(); gi-- > 0;) {
      float gain = DecibelsToGain(m->VolumeDb(gi));
      float* b = m->buffers[gi].data();
      float peak = 0.f;
      for (size_t k = 0; k < count; ++k) {
        // Gain is applied after the children were added, so volumes multiply down the chain; the
        // peak is taken before the parent's own gain.
        b[k] *= gain;
        peak = std::max(peak, std::fabs(b[k]));
      }
      m->peaks[gi] = peak;
      int parent = m->mixer->parentOf(gi);
      float* to = parent >= 0 ? m->buffers[static_cast<size_t>(parent)].data() : output_.data();
      for (size_t k = 0; k < count; ++k) to[k] += b[k];
    }
  }
  float peak = 0.f;
  // The sum is not clamped, so this peak can exceed 1.
  for (size_t k = 0; k < count; ++k) peak = std::max(peak, std::fabs(output_[k]));
  outputPeak_ = peak;
  lastFrames_ = frames;
}

}  // namespace engine
