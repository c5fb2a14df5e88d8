// Audio cost: one frame's mix (1/60 s at 44.1 kHz stereo) of many playing sources through a
// three-group mixer, placed and flat sources alike; resampled and pitch-shifted clips, or clips
// at the output rate played as they are (the game's synthesised sounds).
#include <benchmark/benchmark.h>

#include "engine/Audio.h"
#include "engine/AudioListener.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"

using namespace engine;

namespace {

void MixFrame(benchmark::State& state, bool shifted) {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  auto mixer = AudioMixer::Create({{"Master", "", 0, ""}, {"Music", "Master", -6, "MusicVolume"}, {"SFX", "Master", 0, "SFXVolume"}});
  world.CreateGameObject("Ears")->AddComponent<AudioListener>();
  PcmData pcm;
  pcm.sampleRate = shifted ? 22050 : 44100;
  for (int i = 0; i < pcm.sampleRate; ++i) pcm.samples.push_back(static_cast<float>(i % 100) / 100.f - 0.5f);
  auto clip = AudioClip::Create("tone", std::move(pcm));
  const int sources = static_cast<int>(state.range(0));
  for (int i = 0; i < sources; ++i) {
    auto* s = world.CreateGameObject("S")->AddComponent<AudioSource>();
    s->transform().SetPosition(Vector3(static_cast<float>(i), 0, 3));
    s->SetClip(clip);
    s->loop = true;
    s->pitch = shifted ? 1.f + 0.01f * static_cast<float>(i) : 1.f;
    s->spatialBlend = i % 2 ? 1.f : 0.f;
    s->outputAudioMixerGroup = mixer->FindGroup(i % 4 ? "SFX" : "Music");
    s->Play();
  }
  world.audio().Mix(1.f / 60.f);  // sizes the per-mixer buffers once
  for (auto _ : state) {
    world.audio().Mix(1.f / 60.f);
    benchmark::DoNotOptimize(world.audio().OutputPeak());
  }
  state.SetLabel(std::to_string(sources) + (shifted ? " resampled sources" : " sources at the output rate"));
}
void BM_AudioMixFrame(benchmark::State& state) { MixFrame(state, true); }
void BM_AudioMixFrameUnshifted(benchmark::State& state) { MixFrame(state, false); }
BENCHMARK(BM_AudioMixFrame)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioMixFrameUnshifted)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
