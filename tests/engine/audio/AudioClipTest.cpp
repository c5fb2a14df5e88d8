// Clips from WAV files and from synth descriptions, and the files that are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/AudioClip.h"
#include "engine/Content.h"

using namespace engine;

namespace {

struct ContentDir : ::testing::Test {
  // The test's own name is part of the path, so tests of this fixture don't write into or delete
  // each other's folder.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("audio-clip-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ContentDir() { std::filesystem::create_directories(root / "sounds"); }
  ~ContentDir() override { std::filesystem::remove_all(root); }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded straight after.
    std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
};

TEST_F(ContentDir, WavFileLoadsWithItsLengthChannelsAndName) {
  PcmData pcm;
  pcm.channels = 2;
  pcm.sampleRate = 22050;
  for (int i = 0; i < 2205; ++i) {  // 0.1 s
    // Samples are interleaved, left then right: 4410 values make 2205 frames, and samples() counts
    // frames. 2205 / 22050 gives the 0.1 s expected below.
    pcm.samples.push_back(0.5f);
    pcm.samples.push_back(-0.25f);
  }
  Write("sounds/hit.wav", EncodeWav16(pcm));
  Write("sounds/hit.json", R"({"type": "AudioClip", "file": "sounds/hit.wav"})");
  Content content(root);
  auto clip = content.LoadAsset<AudioClip>("sounds/hit.json");
  EXPECT_EQ(clip->name(), "hit");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 2205u);
  EXPECT_NEAR(clip->length(), 0.1f, 1e-6f);
  // Storing as 16-bit rounds each value to steps of about 0.00003, hence a tolerance instead of
  // equality.
  EXPECT_NEAR(clip->pcm().samples[0], 0.5f, 1e-4f);
  EXPECT_NEAR(clip->pcm().samples[1], -0.25f, 1e-4f);
}

// A WAV header with the given format tag, channel count and sample size, and `dataBytes` of silence.
std::vector<uint8_t> Header(uint16_t format, uint16_t channels, uint16_t bits, uint32_t dataBytes, uint32_t declared) {
  PcmData pcm;
  pcm.channels = 1;
  auto b = EncodeWav16(pcm);  // 44-byte header, no data
  // WAV numbers are little-endian, low byte first: a declared size of 4000 (0x0FA0) is written as
  // A0 0F 00 00.
  auto put16 = [&](size_t at, uint16_t v) { b[at] = static_cast<uint8_t>(v); b[at + 1] = static_cast<uint8_t>(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i)); };
  put16(20, format);
  put16(22, channels);
  put16(34, bits);
  // The declared data size is independent of the bytes appended below, so a header can promise
  // 4000 bytes while 16 follow.
  put32(40, declared);
  b.resize(44 + dataBytes, 0);
  return b;
}

TEST_F(ContentDir, UnsupportedWavFilesAreRefusedWithTheReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {Header(1, 1, 8, 16, 16), "only 16-bit PCM WAV files are supported (this one is 8-bit)"},
      {Header(1, 6, 16, 24, 24), "only mono or stereo WAV files are supported (this one has 6 channels)"},
      {Header(3, 1, 16, 16, 16), "only uncompressed PCM WAV files are supported (this one has format tag 3)"},
      {Header(1, 1, 16, 16, 4000), "truncated file"},
      {{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'}, "not a WAV file"},
  };
  Write("sounds/bad.json", R"({"type": "AudioClip", "file": "sounds/bad.wav"})");
  for (auto& c : cases) {
    Write("sounds/bad.wav", c.bytes);
    Content content(root);  // fresh cache each time
    try {
      content.LoadAsset<AudioClip>("sounds/bad.json");
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const AuthoringError& e) {
      std::string what = e.what();
      // The message must name the JSON asset that was asked for, as well as the reason its sound
      // file was refused.
      EXPECT_NE(what.find("sounds/bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
  }
}

TEST_F(ContentDir, SynthDescriptionRendersTonesInSequence) {
  Write("sounds/coin.json", R"({"type": "AudioClip", "synth": [
      {"wave": "square", "frequency": 880, "duration": 0.1, "attack": 0, "release": 0, "volume": 0.4},
      {"wave": "sine", "frequency": 440, "duration": 0.2, "volume": 0.5, "sweep": -200}]})");
  Write("sounds/bad.json", R"({"type": "AudioClip", "synth": {"wave": "organ", "duration": 0.1}})");
  Write("sounds/long.json", R"({"type": "AudioClip", "synth": {"duration": 1000}})");
  Content content(root);
  auto clip = content.LoadAsset<AudioClip>("sounds/coin.json");
  EXPECT_EQ(clip->name(), "coin");
  EXPECT_EQ(clip->channels(), 1);
  // At 44100 samples a second, 0.1 s and 0.2 s of tone, laid end to end without a gap.
  EXPECT_EQ(clip->samples(), 4410u + 8820u);
  float first = 0, second = 0;
  for (size_t i = 0; i < clip->samples(); ++i)
    (i < 4410 ? first : second) = std::max(i < 4410 ? first : second, std::fabs(clip->pcm().samples[i]));
  // A square wave without attack or release sits at its full volume, so the peak is exact. A
  // sine's samples may miss its crest, so the second peak gets a tolerance.
  EXPECT_FLOAT_EQ(first, 0.4f);
  EXPECT_NEAR(second, 0.5f, 0.01f);
  EXPECT_THROW(content.LoadAsset<AudioClip>("sounds/bad.json"), AuthoringError);
  EXPECT_THROW(content.LoadAsset<AudioClip>("sounds/long.json"), AuthoringError);
}

// Tones render when first wanted, once, whichever threads ask at the same time, into the samples
// an early render gives.
TEST_F(ContentDir, SynthSamplesRenderOnceWhenFirstWanted) {
  Write("sounds/jingle.json", R"({"type": "AudioClip", "synth": [
      {"wave": "noise", "duration": 0.3, "volume": 0.5, "seed": 9}, {"wave": "saw", "frequency": 300, "duration": 0.2}]})");
  // Two separate stores, so the clip loaded from the second is a different object that the first
  // one's Prefetch has not rendered.
  Content early(root), late(root);
  auto ahead = early.LoadAsset<AudioClip>("sounds/jingle.json");
  EXPECT_TRUE(ahead->Prefetch());
  EXPECT_FALSE(ahead->Prefetch());  // nothing left to do
  auto clip = late.LoadAsset<AudioClip>("sounds/jingle.json");
  // Sized before the threads start: each thread holds a reference to its own element, so the
  // vector must not grow, and no lock is needed.
  std::vector<const PcmData*> seen(4);
  std::vector<std::thread> askers;
  for (auto& s : seen) askers.emplace_back([&clip, &s] { s = &clip->pcm(); });
  // Joined before the results are read; a thread still joinable when destroyed would end the
  // program.
  for (auto& t : askers) t.join();
  // Equal addresses show that the askers all got the same buffer, not equal copies.
  for (const PcmData* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(clip->samples(), 22050u);
  // Compared value by value, noise included: with its seed given, rendering late must yield the
  // same samples as rendering ahead.
  EXPECT_EQ(clip->pcm().samples, ahead->pcm().samples);
  EXPECT_FALSE(clip->Prefetch());
}

}  // namespace
