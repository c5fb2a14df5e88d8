// Output switches and music cross-fades.
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "toolkit/services/AudioManager.h"

using namespace engine;
using Nerak::Toolkit::AudioManager;

namespace {

// Checks the audio manager against a real mixer and real sources, stepped by a headless world. The
// cross-fade test follows source volumes frame by frame, while the switch test reads the exposed
// mixer parameters and the peaks of the mixed output. The manager finds the two volumes by
// parameter name, so the names given to it must match those of the mixer groups.
struct AudioManagerFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create(
      {{"Master", "", 0.f, ""}, {"Music", "Master", 0.f, "MusicVolume"}, {"SFX", "Master", 0.f, "SFXVolume"}});
  AudioManager* manager = nullptr;

  AudioManagerFixture() {
    auto* go = world.CreateGameObject("Audio");
    manager = go->AddComponent<AudioManager>();
    manager->mixer = mixer;
    manager->listener = go->AddComponent<AudioListener>();
    manager->sfxVolumeParamName = "SFXVolume";
    manager->musicVolumeParamName = "MusicVolume";
  }
  // Each sample is 0.5, so the output peak tells directly which sources are heard. Looping keeps a
  // source playing until something stops it, and with playOnAwake off it starts only when asked
  // to.
  AudioSource* Music(const char* name, const char* group = "Music") {
    PcmData pcm;
    pcm.samples.assign(44100, 0.5f);
    auto* s = world.CreateGameObject(name)->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Create(name, std::move(pcm)));
    s->loop = true;
    s->playOnAwake = false;
    s->outputAudioMixerGroup = mixer->FindGroup(group);
    return s;
  }
  float Param(const char* name) {
    // Starts from a value that no test expects, so a lookup that leaves it untouched cannot pass
    // for a volume.
    float v = 12345.f;
    EXPECT_TRUE(mixer->GetFloat(name, v));
    return v;
  }
};

TEST_F(AudioManagerFixture, CrossFadeStepsTheVolumesEachFrameThenStopsThePreviousMusic) {
  AudioSource* prev = Music("A");
  AudioSource* next = Music("B");
  manager->PlayMusic(prev);
  world.Step(0.25f);
  manager->CrossFadeMusic(next, 1.f);
  EXPECT_EQ(manager->currentMusicSource.get(), next) << "the new music is current at once";
  EXPECT_TRUE(next->isPlaying());
  // The first pair is taken before any step: the fade starts at 1 and 0, and each 0.25 s of the 1
  // s fade then moves both volumes by 0.25.
  std::vector<std::pair<float, float>> seen{{prev->volume, next->volume}};
  for (int i = 0; i < 4; ++i) {
    world.Step(0.25f);
    // The fourth step ends the fade and stops the previous music, so it adds no pair and the list
    // has four entries, not five.
    if (prev->isPlaying()) seen.emplace_back(prev->volume, next->volume);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{1.f, 0.f}, {0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}}));
  EXPECT_FALSE(prev->isPlaying());
  EXPECT_TRUE(next->isPlaying());
  EXPECT_EQ(next->volume, 0.75f) << "the new music keeps the last volume of the fade";
  EXPECT_FALSE(manager->crossFadeRoutine);

  // a fade cut short leaves the volumes where they were; PlayMusic restores full volume
  AudioSource* third = Music("C");
  manager->CrossFadeMusic(third, 1.f);
  world.Step(0.25f);
  manager->StopCrossFade();
  // Further frames show that the stopped fade does not go on: the new music stays at the 0.25 it
  // reached after one step.
  world.RunFrames(8);
  EXPECT_EQ(next->volume, 0.75f);
  EXPECT_EQ(third->volume, 0.25f);
  EXPECT_TRUE(next->isPlaying());
  manager->PlayMusic(next);
  EXPECT_EQ(next->volume, 1.f);
  EXPECT_FALSE(third->isPlaying()) << "the music that was current is stopped";
  EXPECT_EQ(manager->currentMusicSource.get(), next);
}

TEST_F(AudioManagerFixture, SwitchesDriveTheListenerAndTheExposedVolumes) {
  AudioSource* music = Music("Tune");
  AudioSource* sfx = Music("Beep", "SFX");
  music->Play();
  sfx->Play();
  // The flags stand for master, effects and music, in that order, as the checks below show. A
  // switch that is off sets its parameter to -100, one that is on to 0.
  manager->Setup(true, false, true);
  EXPECT_EQ(Param("SFXVolume"), -100.f);
  EXPECT_EQ(Param("MusicVolume"), 0.f);
  world.Step();
  EXPECT_EQ(world.audio().GroupPeak(mixer->FindGroup("SFX")), 0.f);
  // Both sources are playing, but only the music is heard: its 0.5 samples pass at 0 dB unchanged.
  EXPECT_NEAR(world.audio().OutputPeak(), 0.5f, 1e-6f);

  // The master switch acts on the listener, so the whole output falls silent, whatever the group
  // volumes are.
  manager->SetMasterEnabled(false);
  world.Step();
  EXPECT_FALSE(manager->listener->enabled());
  EXPECT_EQ(world.audio().OutputPeak(), 0.f);

  // Turns the listener on again and swaps the two groups, so the same peak of 0.5 now comes from
  // the effect source.
  manager->Setup(true, true, false);
  world.Step();
  EXPECT_EQ(Param("SFXVolume"), 0.f);
  EXPECT_EQ(Param("MusicVolume"), -100.f);
  EXPECT_NEAR(world.audio().OutputPeak(), 0.5f, 1e-6f);
}

}  // namespace
