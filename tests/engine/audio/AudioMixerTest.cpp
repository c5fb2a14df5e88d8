// Mixing through groups: decibel volumes, exposed parameters, the listener switch, the end of a clip.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/AudioListener.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"

using namespace engine;

namespace {

// A constant signal: peaks then read the gain that was applied to it.
std::shared_ptr<AudioClip> Dc(float value, float seconds, int rate = 44100) {
  PcmData pcm;
  pcm.sampleRate = rate;
  pcm.samples.assign(static_cast<size_t>(seconds * static_cast<float>(rate)), value);
  return AudioClip::Create("dc", std::move(pcm));
}

struct MixFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create({{"Master", "", 0.f, ""},
                                                         {"Music", "Master", 0.f, "MusicVolume"},
                                                         {"SFX", "Master", 0.f, "SFXVolume"}});
  AudioListener* listener = world.CreateGameObject("Ears")->AddComponent<AudioListener>();

  AudioSource* Source(const char* group, float value = 0.5f, float seconds = 10.f) {
    auto* s = world.CreateGameObject(group)->AddComponent<AudioSource>();
    s->SetClip(Dc(value, seconds));
    s->outputAudioMixerGroup = mixer->FindGroup(group);
    s->loop = true;
    s->Play();
    return s;
  }
  float Peak(const char* group) { return world.audio().GroupPeak(mixer->FindGroup(group)); }
};

TEST_F(MixFixture, ExposedVolumesInDecibelsScaleTheirGroup) {
  Source("Music");
  Source("SFX");
  struct Case {
    float db;
    float gain;
  } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-80.f, 0.f}, {-100.f, 0.f}, {20.f, 10.f}, {40.f, 10.f}};
  for (auto& c : cases) {
    ASSERT_TRUE(mixer->SetFloat("SFXVolume", c.db));
    world.Step();
    EXPECT_NEAR(Peak("SFX"), 0.5f * c.gain, 1e-4f) << c.db << " dB";
    EXPECT_NEAR(Peak("Music"), 0.5f, 1e-6f) << "the other group is untouched";
    EXPECT_NEAR(Peak("Master"), 0.5f + 0.5f * c.gain, 1e-3f);
    float read = 0;
    ASSERT_TRUE(mixer->GetFloat("SFXVolume", read));
    EXPECT_EQ(read, c.db) << "the value is kept as written";
  }
  EXPECT_FALSE(mixer->SetFloat("NoSuchParameter", 0.f));
  float v = 1;
  EXPECT_FALSE(mixer->GetFloat("NoSuchParameter", v));
}

TEST_F(MixFixture, ParametersBelongToOneWorld) {
  ASSERT_TRUE(mixer->SetFloat("MusicVolume", -100.f));
  World other{std::make_unique<HeadlessPlatform>()};
  World::Scope otherScope{other};
  float v = 1;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_EQ(v, 0.f);
}

TEST_F(MixFixture, NoEnabledListenerMeansSilenceButClipsStillRun) {
  auto* s = Source("SFX", 0.5f, 0.5f);
  s->loop = false;
  world.Step();
  EXPECT_GT(world.audio().OutputPeak(), 0.4f);
  listener->SetEnabled(false);
  world.Step();
  EXPECT_EQ(world.audio().OutputPeak(), 0.f);
  EXPECT_EQ(Peak("SFX"), 0.f);
  world.RunFrames(30);
  EXPECT_FALSE(s->isPlaying());

  // the same holds when rendering is switched off altogether
  listener->SetEnabled(true);
  world.audio().render = false;
  s->Play();
  world.RunFrames(29);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(world.audio().OutputPeak(), 0.f);
  world.Step();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(MixFixture, PlayingEndsWhenTheClipHasPlayedThroughAtItsPitch) {
  // a 0.5 s clip at 60 frames per second: 30 frames at pitch 1, 15 at pitch 2, 60 at 0.5, also
  // when the clip's own sample rate differs from the output's.
  struct Case {
    float pitch;
    int rate;
    int frames;
  } cases[] = {{1.f, 44100, 30}, {2.f, 44100, 15}, {0.5f, 44100, 60}, {1.f, 22050, 30}, {-1.f, 44100, 30}};
  for (auto& c : cases) {
    auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
    s->SetClip(Dc(0.1f, 0.5f, c.rate));
    s->pitch = c.pitch;
    s->Play();
    world.RunFrames(c.frames - 1);
    EXPECT_TRUE(s->isPlaying()) << "pitch " << c.pitch << " rate " << c.rate;
    world.Step();
    EXPECT_FALSE(s->isPlaying()) << "pitch " << c.pitch << " rate " << c.rate;
    world.Destroy(&s->gameObject());
    world.Step();
  }
}

// Swapping the clip of a playing source: the play position belonged to the old clip and lies far
// past the end of the new, short one. The swap stops the source; played again, it starts at the
// new clip's beginning and ends with it.
TEST_F(MixFixture, AClipSwappedWhilePlayingStartsAgainFromItsBeginning) {
  AudioSource* s = Source("SFX", 0.5f, 10.f);
  s->loop = false;
  world.RunSeconds(5.f);
  ASSERT_TRUE(s->isPlaying());
  ASSERT_GT(s->time(), 4.f);
  s->SetClip(Dc(0.25f, 0.1f));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.f);
  s->Play();
  world.Step();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(Peak("SFX"), 0.25f, 1e-6f);
  world.RunSeconds(0.2f);
  EXPECT_FALSE(s->isPlaying());
  // the same clip again changes nothing
  s->Play();
  s->SetClip(s->clip());
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(MixFixture, GroupsMustFormATreeUnderTheMaster) {
  EXPECT_THROW(AudioMixer::Create({{"Master", "", 0, ""}, {"SFX", "Nowhere", 0, ""}}), AuthoringError);
  EXPECT_THROW(AudioMixer::Create({{"Master", "", 0, ""}, {"Master", "Master", 0, ""}}), AuthoringError);
  EXPECT_THROW(AudioMixer::Create({{"Master", "", 0, "V"}, {"SFX", "Master", 0, "V"}}), AuthoringError);
}

}  // namespace
