// Sound instances: creation, naming, routing, self-removal, and pitch steps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "toolkit/services/SFX.h"

using namespace engine;
using Nerak::Toolkit::SFX;
using Nerak::Toolkit::SFXInstance;

namespace {

// Makes a constant-level clip of the given length at 44100 samples a second, so 5 s gives 220500
// samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
  PcmData pcm;
  pcm.samples.assign(static_cast<size_t>(seconds * 44100.f), 0.25f);
  return AudioClip::Create(name, std::move(pcm));
}

struct SFXFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* parent = world.CreateGameObject("Parent");
  // The parent stands away from the origin, so a local position of zero can't be mistaken for a
  // world position of zero.
  SFXFixture() { parent->transform().SetPosition(Vector3(4, 5, 6)); }
};

TEST_F(SFXFixture, NothingToPlayCreatesNothing) {
  SFX empty;
  // Counting live objects also catches a helper object that Play might create and leave behind
  // before returning null.
  size_t before = world.liveObjectCount();
  EXPECT_EQ(empty.Play(&parent->transform()), nullptr);
  EXPECT_EQ(world.liveObjectCount(), before);
}

TEST_F(SFXFixture, InstanceIsNamedAfterItsClipAndRemovesItselfWhenTheClipEnds) {
  auto mixer = AudioMixer::Create({{"Master", "", 0, ""}, {"SFX", "Master", 0, ""}});
  SFX sfx;
  sfx.clip = Clip("hit", 0.1f);  // 4410 samples: 6 frames of 735
  sfx.group = mixer->FindGroup("SFX");
  SFXInstance* inst = sfx.Play(&parent->transform());
  ASSERT_NE(inst, nullptr);
  // The instance removes itself later, so the test follows it through a Ref, which turns false at
  // destruction, and not through the raw pointer.
  Ref<GameObject> go(&inst->gameObject());
  EXPECT_EQ(go->name, "SFX_hit");
  EXPECT_EQ(go->transform().parent(), &parent->transform());
  EXPECT_EQ(go->transform().localPosition(), Vector3(0.f));
  AudioSource* src = inst->audioSource.get();
  ASSERT_NE(src, nullptr);
  // Fully 2D: the sound does not depend on where the parent stands.
  EXPECT_EQ(src->spatialBlend, 0.f);
  EXPECT_EQ(src->outputAudioMixerGroup, mixer->FindGroup("SFX"));
  EXPECT_TRUE(src->isPlaying());
  world.RunFrames(6);  // the clip ends in the sixth frame's mix
  EXPECT_TRUE(go) << "still there until the frame after the end";
  world.Step();
  EXPECT_FALSE(go);
}

TEST_F(SFXFixture, CustomTemplateWithoutClipIsNamedNoclipAndGoesAtOnce) {
  GameObject* tpl = world.CreateDetached("Custom");
  tpl->AddComponent<AudioSource>();
  // The template's audioSource field is left unset, so the clone has to find the source on its own
  // object.
  auto* tplInst = tpl->AddComponent<SFXInstance>();
  SFX sfx;
  sfx.customTemplate = tplInst;
  SFXInstance* inst = sfx.Play(&parent->transform());
  ASSERT_NE(inst, nullptr);
  EXPECT_NE(inst, tplInst);
  Ref<GameObject> go(&inst->gameObject());
  EXPECT_EQ(go->name, "SFX_noclip");
  EXPECT_EQ(inst->audioSource.get(), inst->GetComponent<AudioSource>()) << "its own source, not the template's";
  // With no clip there is nothing to wait for, and the first step removes the instance.
  world.Step();
  EXPECT_FALSE(go);

  // switched off with its parent: removed too
  SFX longSound;
  // Five seconds long, so the clip can't end within two steps and the removal must come from the
  // parent being switched off.
  longSound.clip = Clip("long", 5.f);
  Ref<GameObject> other(&longSound.Play(&parent->transform())->gameObject());
  world.Step();
  parent->SetActive(false);
  world.Step();
  EXPECT_FALSE(other);
}

TEST_F(SFXFixture, PitchRisesBy1Point06PerSemitoneAlongTheScale) {
  SFX sfx;
  sfx.clip = Clip("note", 1.f);
  SFXInstance* inst = sfx.Play(nullptr);
  const auto& major = SFXInstance::majorScale();
  // Semitones above the base note after each number of steps. Three steps give 5, so the pitch is
  // 1.06^5, about 1.338; seven steps reach the octave at 12, about 2.012 and not exactly 2.
  const int semitones[] = {0, 2, 4, 5, 7, 9, 11, 12};
  for (int count = 0; count < 8; ++count) {
    inst->RisingPitchShiftingScale(major, count);
    EXPECT_FLOAT_EQ(inst->audioSource->pitch, static_cast<float>(std::pow(1.06, semitones[count]))) << count;
  }
  // the looping scale goes down an octave at the end of each turn: 16 steps = two turns (-2) + 2 steps
  inst->RisingPitchShiftingScale(SFXInstance::majorScaleLoop(), 16);
  // The exponent comes to -2 - 2 + 4 = 0, so the pitch is back at 1.
  EXPECT_FLOAT_EQ(inst->audioSource->pitch, static_cast<float>(std::pow(1.06, -2 - 2 + 4)));
  inst->RisingPitchShiftingScale({}, 3);
  EXPECT_FLOAT_EQ(inst->audioSource->pitch, 1.f) << "an empty scale means no shift";
}

}  // namespace
