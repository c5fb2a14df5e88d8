// Sample data of sounds: reading and writing 16-bit PCM WAV files, and the small synthesiser that
// lets the game ship its own sounds as a few numbers in content instead of recordings.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved float samples in [-1, 1].
struct PcmData {
  int channels = 1;
  int sampleRate = 44100;
  std::vector<float> samples;
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.f; }
};

// Decodes a RIFF/WAVE file holding 16-bit PCM with one or two channels. Anything else (other
// sample formats, compressed data, truncated or malformed chunks) is refused: false, with the
// reason in `error`.
bool DecodeWav(std::span<const uint8_t> bytes, PcmData& out, std::string& error);
// A 16-bit PCM WAV file of the samples (clipped to [-1, 1]).
std::vector<uint8_t> EncodeWav16(const PcmData& pcm);

// One tone of a synthesised sound.
enum class SynthWave { Sine, Square, Saw, Triangle, Noise };
struct SynthTone {
  SynthWave wave = SynthWave::Sine;
  float frequency = 440.f;  // Hz at the start of the tone
  float duration = 0.2f;    // seconds
  float attack = 0.01f;     // seconds of linear rise from silence
  float release = 0.05f;    // seconds of linear fall to silence at the end
  float volume = 0.5f;      // peak amplitude, 0..1
  float sweep = 0.f;        // change of frequency, Hz per second (negative falls)
  uint32_t seed = 1;        // noise generator seed, so the same description gives the same sound
};
// Limits that keep a content description from asking for absurd amounts of memory.
inline constexpr float kSynthMaxSeconds = 120.f;
// Checks a tone; empty when it is usable, else what is wrong.
std::string CheckSynthTone(const SynthTone& tone);
// Renders tones one after the other into mono samples at `sampleRate`.
PcmData Synthesize(std::span<const SynthTone> tones, int sampleRate = 44100);
bool ParseSynthWave(const std::string& name, SynthWave& out);
const char* SynthWaveName(SynthWave w);

}  // namespace engine
