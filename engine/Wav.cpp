// WAV reading and writing, and the tone synthesiser.
#include "engine/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {

namespace {

// Assembled byte by byte, lowest first, so the result depends neither on the machine's byte order
// nor on the alignment of p. The caller makes sure four bytes can be read.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters, without the string's terminating zero.
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

// Walks the chunks, noting the format and where the samples lie, and checks them only after the
// walk, so chunk order does not matter and unknown chunks are skipped. On failure error says why
// and out is untouched.
bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  bool haveFmt = false;
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = ReadU32(chunk + 4);
    size_t body = pos + 8;
    // Written as a subtraction because the loop condition guarantees body is within the file,
    // while adding a huge size to body could wrap where size_t is 32 bits.
    if (size > bytes.size() - body) {
      // a data chunk cut short is still refused: a clip that silently loses its end is a content fault
      error = std::string("the \"") + std::string(reinterpret_cast<const char*>(chunk), 4) +
              "\" chunk runs past the end of the file (truncated file)";
      return false;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) {
        error = "the format chunk is too short";
        return false;
      }
      // The byte rate and block size at offsets 8 to 13 are passed over; the frame size is worked
      // out from the channels instead.
      const uint8_t* f = bytes.data() + body;
      format = ReadU16(f);
      channels = ReadU16(f + 2);
      rate = ReadU32(f + 4);
      bits = ReadU16(f + 14);
      // The extensible format only says that the real one is in the extension, so the checks below
      // must see the tag stored there.
      if (format == kFormatExtensible && size >= 40) format = ReadU16(f + 24);  // the sub-format's tag
      haveFmt = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Points into the caller's bytes, with no copy. If there are several data chunks, the last
      // one is used.
      data = bytes.data() + body;
      dataSize = size;
    }
    // A chunk of 5 bytes moves on by 6. If the last pad byte is missing, pos passes the end and
    // the loop simply stops.
    pos = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!haveFmt) {
    error = "the file has no format chunk";
    return false;
  }
  if (format != kFormatPcm) {
    error = "only uncompressed PCM WAV files are supported (this one has format tag " + std::to_string(format) + ")";
    return false;
  }
  if (bits != 16) {
    error = "only 16-bit PCM WAV files are supported (this one is " + std::to_string(bits) + "-bit)";
    return false;
  }
  if (channels != 1 && channels != 2) {
    error = "only mono or stereo WAV files are supported (this one has " + std::to_string(channels) + " channels)";
    return false;
  }
  if (rate < 1000 || rate > 192000) {
    error = "the sample rate " + std::to_string(rate) + " Hz is not supported (1000 to 192000 Hz)";
    return false;
  }
  if (!data) {
    error = "the file has no data chunk";
    return false;
  }
  size_t frameBytes = 2u * channels;
  // Rounds down, so an incomplete last frame is dropped: 10 bytes of stereo at 4 bytes a frame
  // give 2 frames, 4 samples. An empty data chunk decodes to no samples and still succeeds.
  size_t frames = dataSize / frameBytes;
  out.channels = channels;
  out.sampleRate = static_cast<int>(rate);
  out.samples.resize(frames * channels);
  for (size_t i = 0; i < out.samples.size(); ++i) {
    auto v = static_cast<int16_t>(ReadU16(data + 2 * i));
    // Dividing by 32768 maps -32768 to exactly -1, and 32767 to just below 1.
    out.samples[i] = static_cast<float>(v) / 32768.f;
  }
  return true;
}

std::vector<uint8_t> EncodeWav16(const PcmData& pcm) {
  std::vector<uint8_t> b;
  // A channel count of 0 or less is written as mono, as a header with no channels could not be
  // read back.
  uint32_t ch = static_cast<uint32_t>(std::max(1, pcm.channels));
  uint32_t dataSize = static_cast<uint32_t>(pcm.samples.size() * 2);
  b.reserve(44 + dataSize);
  PutTag(b, "RIFF");
  // The size counts what follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the
  // data chunk's header, then the samples. Two bytes a sample keep the data even, so no pad byte
  // is needed.
  PutU32(b, 36 + dataSize);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32(b, 16);
  PutU16(b, kFormatPcm);
  PutU16(b, static_cast<uint16_t>(ch));
  PutU32(b, static_cast<uint32_t>(pcm.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz in stereo gives 176400 and 4.
  PutU32(b, static_cast<uint32_t>(pcm.sampleRate) * ch * 2);
  PutU16(b, static_cast<uint16_t>(ch * 2));
  PutU16(b, 16);
  PutTag(b, "data");
  PutU32(b, dataSize);
  for (float s : pcm.samples) {
    // Clamping would let a NaN through, so whatever is not finite becomes silence.
    float c = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    // Scaled by 32767 so that +1 still fits in 16 bits; 0.5 gives 16383.5, rounded to 16384.
    auto v = static_cast<int16_t>(std::lround(c * 32767.f));
    PutU16(b, static_cast<uint16_t>(v));
  }
  return b;
}

// ---------------------------------------------------------------- synthesiser

bool ParseSynthWave(const std::string& name, SynthWave& out) {
  static const std::pair<const char*, SynthWave> names[] = {{"sine", SynthWave::Sine},
                                                            {"square", SynthWave::Square},
                                                            {"saw", SynthWave::Saw},
                                                            {"triangle", SynthWave::Triangle},
                                                            {"noise", SynthWave::Noise}};
  // Names must match exactly, including case; out keeps its value when none does.
  for (auto& [n, w] : names)
    if (name == n) {
      out = w;
      return true;
    }
  return false;
}

const char* SynthWaveName(SynthWave w) {
  switch (w) {
    case SynthWave::Sine: return "sine";
    case SynthWave::Square: return "square";
    case SynthWave::Saw: return "saw";
    case SynthWave::Triangle: return "triangle";
    case SynthWave::Noise: return "noise";
  }
  // Reached only by a value outside the enumeration.
  return "sine";
}

std::string CheckSynthTone(const SynthTone& t) {
  // A NaN makes every range comparison false and would pass them all, so each field is tested for
  // being finite first. The first fault found is returned, and an empty string means there is
  // none.
  auto finite = [](float v) { return std::isfinite(v); };
  if (!finite(t.frequency) || t.frequency < 0.f || t.frequency > 20000.f) return "frequency must be 0 to 20000 Hz";
  if (!finite(t.duration) || t.duration <= 0.f || t.duration > kSynthMaxSeconds)
    return "duration must be above 0 and at most " + std::to_string(static_cast<int>(kSynthMaxSeconds)) + " seconds";
  if (!finite(t.attack) || t.attack < 0.f) return "attack must be 0 or more seconds";
  if (!finite(t.release) || t.release < 0.f) return "release must be 0 or more seconds";
  if (!finite(t.volume) || t.volume < 0.f || t.volume > 1.f) return "volume must be 0 to 1";
  if (!finite(t.sweep) || std::fabs(t.sweep) > 100000.f) return "sweep must be a number of Hz per second";
  return {};
}

// Renders the tones one after another into a mono clip, each with its own phase, noise and
// envelope. sampleRate must be above 0, as the time step is its inverse.
PcmData Synthesize(std::span<const SynthTone> tones, int sampleRate) {
  PcmData pcm;
  pcm.channels = 1;
  pcm.sampleRate = sampleRate;
  size_t total = 0;
  // Rounded per tone exactly as in the loop below, so the reserved size matches what is pushed.
  for (auto& t : tones) total += static_cast<size_t>(std::lround(static_cast<double>(t.duration) * sampleRate));
  pcm.samples.reserve(total);
  const double dt = 1.0 / sampleRate;
  for (auto& t : tones) {
    auto n = static_cast<size_t>(std::lround(static_cast<double>(t.duration) * sampleRate));
    double attack = t.attack, release = t.release, dur = t.duration;
    if (attack + release > dur && attack + release > 0) {
      // both ramps shortened in proportion so the tone still reaches its envelope's top
      double k = dur / (attack + release);
      attack *= k;
      release *= k;
    }
    double phase = 0;  // cycles, kept continuous while the frequency sweeps
    // The shifts and xors below would keep a zero at zero forever, so a seed of 0 becomes 1. The
    // same seed repeats the same noise.
    uint32_t noise = t.seed ? t.seed : 1u;
    for (size_t i = 0; i < n; ++i) {
      double time = static_cast<double>(i) * dt;
      // A falling sweep stops at 0 Hz instead of running backwards: 440 Hz at -880 Hz per second
      // reaches it after half a second, and the phase then stands still.
      double f = std::max(0.0, static_cast<double>(t.frequency) + t.sweep * time);
      double frac = phase - std::floor(phase);
      double v = 0;
      switch (t.wave) {
        case SynthWave::Sine: v = std::sin(2 * std::numbers::pi * frac); break;
        case SynthWave::Square: v = frac < 0.5 ? 1.0 : -1.0; break;
        case SynthWave::Saw: v = 2 * frac - 1; break;
        // Rises from -1 to 1 over the first half of the cycle and falls back over the second.
        case SynthWave::Triangle: v = frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac; break;
        case SynthWave::Noise:
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          // Maps the 32-bit state to between -1 and 1. A new value is drawn for each sample, so
          // the frequency has no effect on noise.
          v = static_cast<double>(noise) / 2147483648.0 - 1.0;
          break;
      }
      // Advanced by this sample's frequency after use; computing frequency times time instead
      // would bend the pitch wrongly during a sweep.
      phase += f * dt;
      double env = 1;
      if (attack > 0 && time < attack) env = time / attack;
      double left = dur - time;
      // Taking the smaller of the two ramps lets them meet without a jump, and the inner maximum
      // keeps the level from going below 0 if rounding puts a sample past the end.
      if (release > 0 && left < release) env = std::min(env, std::max(0.0, left / release));
      pcm.samples.push_back(static_cast<float>(v * env * t.volume));
    }
  }
  return pcm;
}

}  // namespace engine
