// Effects: where the clone goes, what it plays, and the camera trigger.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Particles.h"
#include "engine/World.h"
#include "toolkit/services/FX.h"
#include "toolkit/services/FXCamAnimator.h"
#include "toolkit/services/DelayedDestroy.h"
#include "toolkit/services/PoolsManager.h"

using namespace engine;
using Nerak::Toolkit::FX;
using Nerak::Toolkit::FXCamAnimator;

namespace {

// Shared setup for the effect tests. The template carries everything the effect touches: an
// Animator with a "Play" trigger, one particle system, a clip and the name of a camera trigger.
// The main camera has its own Animator, so a test can tell what happened to the clone, to the
// template and to the camera apart.
struct FXFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  // Declared after world, so it is built on a finished world and gone again before that world is
  // destroyed.
  World::Scope scope{world};
  FX* fx = nullptr;           // the template, outside the scene
  Animator* camAnim = nullptr;

  FXFixture() {
    GameObject* tpl = world.CreateDetached("Spark");
    fx = tpl->AddComponent<FX>();
    auto* anim = tpl->AddComponent<Animator>();
    anim->AddParameter("Play", AnimatorControllerParameterType::Trigger);
    fx->animator = anim;
    // The particle system sits in a child of the template, so that cloning has to copy the child
    // and point the clone's particlesArray at the copy.
    GameObject* child = world.CreateGameObject("Particles", &tpl->transform());
    auto* ps = child->AddComponent<ParticleSystem>();
    // With this off, a playing system in the clone shows that PlayInstance started it.
    ps->playOnAwake = false;
    fx->particlesArray = {ps};
    PcmData pcm;
    pcm.samples.assign(4410, 0.1f);
    fx->soundFx.clip = AudioClip::Create("pop", std::move(pcm));
    fx->cameraTrigger = "Shake";

    GameObject* cam = world.CreateGameObject("Camera");
    world.SetMainCamera(cam->AddComponent<Camera>());
    camAnim = cam->AddComponent<Animator>();
    camAnim->AddParameter("Shake", AnimatorControllerParameterType::Trigger);
    cam->AddComponent<FXCamAnimator>()->animator = camAnim;
  }
};

// The spawner hangs under a moved and turned Track while the clone goes under Level. The spawner's
// local pose therefore differs from its world pose, and copying local values would put the clone
// in the wrong place.
TEST_F(FXFixture, PlayedAtASpawnerUnderAnotherParent) {
  GameObject* track = world.CreateGameObject("Track");
  track->transform().SetPositionAndRotation(Vector3(10, 0, 0), Euler(Vector3(0, 30, 0)));
  GameObject* spawner = world.CreateGameObject("Pickup", &track->transform());
  spawner->transform().SetPositionAndRotation(Vector3(3, 1, 5), Euler(Vector3(0, 90, 0)));
  GameObject* level = world.CreateGameObject("Level");

  FX* clone = fx->PlayInstance(&spawner->transform(), &level->transform());
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone, fx);
  EXPECT_EQ(clone->transform().parent(), &level->transform());
  EXPECT_TRUE(clone->gameObject().activeInHierarchy());
  // Compared with a tolerance, because the pose passes through the parent's rotation and picks up
  // rounding.
  EXPECT_LT(glm::length(clone->transform().position() - Vector3(3, 1, 5)), 1e-4f);
  EXPECT_LT(Angle(clone->transform().rotation(), spawner->transform().rotation()), 0.01f);

  ASSERT_EQ(clone->particlesArray.size(), 1u);
  EXPECT_TRUE(clone->particlesArray[0]->isPlaying());
  // A clone that still held the template's particle system would play an object outside the scene.
  EXPECT_NE(clone->particlesArray[0].get(), fx->particlesArray[0].get());
  EXPECT_TRUE(clone->animator->IsTriggerSet("Play"));
  EXPECT_FALSE(fx->animator->IsTriggerSet("Play")) << "the template is untouched";
  ASSERT_NE(clone->SfxInstance(), nullptr);
  EXPECT_EQ(clone->SfxInstance()->gameObject().name, "SFX_pop");
  EXPECT_EQ(clone->SfxInstance()->transform().parent(), &clone->transform());
  EXPECT_TRUE(camAnim->IsTriggerSet("Shake"));

  // without another parent the clone goes under the spawner itself
  FX* local = fx->PlayInstance(&spawner->transform(), nullptr);
  EXPECT_EQ(local->transform().parent(), &spawner->transform());
  // Under the spawner itself, the same world position means a local position of zero.
  EXPECT_LT(glm::length(local->transform().localPosition()), 1e-4f);
}

TEST_F(FXFixture, NothingGivenAndNoDefaultPointClonesAtTheRootInPlace) {
  // With an empty trigger name the camera's animator must stay as it is.
  fx->cameraTrigger.clear();
  FX* clone = fx->PlayInstance(nullptr, nullptr);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->transform().parent(), nullptr);
  EXPECT_EQ(clone->transform().position(), Vector3(0.f));
  EXPECT_FALSE(camAnim->IsTriggerSet("Shake"));
  FX::TryPlayInstance(nullptr, nullptr, nullptr);  // nothing to play: nothing happens
}

// An effect that releases itself after a delay, played again and again from its pool: each play
// lives its whole delay, sound included, not only the first ones.
TEST_F(FXFixture, APooledEffectLivesItsWholeDelayAtEveryPlay) {
  auto* pools = world.CreateGameObject("Pools")->AddComponent<Nerak::Toolkit::Pooling::PoolsManager>();
  fx->gameObject().AddComponent<Nerak::Toolkit::Pooling::PooledObject>();
  // Added to the template before the first play, so the clone gets the same delay.
  fx->gameObject().AddComponent<Nerak::Toolkit::DelayedDestroy>()->delay = 0.8f;
  PcmData long_;
  long_.samples.assign(44100, 0.1f);  // a second of sound: longer than the effect
  fx->soundFx.clip = AudioClip::Create("boom", std::move(long_));
  GameObject* level = world.CreateGameObject("Level");
  FX* first = nullptr;
  for (int play = 0; play < 3; ++play) {
    SCOPED_TRACE("play " + std::to_string(play));
    FX* clone = fx->PlayInstance(&level->transform(), nullptr);
    if (!first) first = clone;
    EXPECT_EQ(clone, first) << "reused from the pool";
    // After 0.5 s the 0.8 s delay still runs; after the next 0.5 s, 1.0 s have passed and the
    // clone is back in its pool. A reuse that kept the old countdown would fail here from the
    // second play on.
    world.RunSeconds(0.5f);
    EXPECT_TRUE(clone->gameObject().activeSelf());
    ASSERT_NE(clone->SfxInstance(), nullptr) << "its sound still plays";
    world.RunSeconds(0.5f);
    EXPECT_FALSE(clone->gameObject().activeSelf()) << "released after 0.8 s";
  }
  // Three plays, one object made: the second and third play took the released clone.
  EXPECT_EQ(pools->pools.begin()->second.totalObjectsCount, 1);
}

}  // namespace
