// Particle systems: bursts and rate, capacity, life and colour over it, the end of a cycle.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Particles.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct ParticleFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  ParticleSystem* Make(int burst, float rate, int capacity) {
    auto* go = world.CreateGameObject("P");
    go->SetActive(false);  // configured before it comes to life, as content would
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->burstCount = burst;
    ps->rateOverTime = rate;
    ps->maxParticles = capacity;
    ps->duration = 0.5f;
    ps->looping = false;
    ps->startLifetime = 0.6f;
    ps->startColor = Color(1, 0, 0, 1);
    ps->endColor = Color(0, 0, 1, 0);
    ps->gravityModifier = 1.f;
    go->SetActive(true);
    return ps;
  }
};

TEST_F(ParticleFixture, BurstThenRateWithinCapacityUntilTheCycleEnds) {
  auto* ps = Make(5, 20.f, 100);
  ASSERT_TRUE(ps->isPlaying());  // plays when it comes to life
  world.Step(0.02f);
  EXPECT_EQ(ps->particleCount(), 5u);
  world.RunSeconds(0.48f);  // the rest of the 0.5 s cycle: 20 per second
  EXPECT_EQ(ps->particleCount(), 15u);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  world.RunSeconds(0.7f);
  EXPECT_EQ(ps->particleCount(), 0u);

  auto* small = Make(50, 0.f, 10);
  world.Step(0.02f);
  EXPECT_EQ(small->particleCount(), 10u);
}

TEST_F(ParticleFixture, ParticlesFallAndChangeColourOverTheirLife) {
  auto* ps = Make(1, 0.f, 4);
  ps->startSpeed = 0.f;
  world.RunSeconds(0.3f);  // half of the 0.6 s life
  ASSERT_EQ(ps->particleCount(), 1u);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.color.x, 0.5f, 0.05f);
  EXPECT_NEAR(p.color.z, 0.5f, 0.05f);
  EXPECT_LT(p.velocity.y, -2.5f);
  EXPECT_LT(p.position.y, -0.3f);
  ps->gameObject().SetActive(false);
  EXPECT_EQ(ps->particleCount(), 0u) << "switching the object off takes its particles";
}

// Confetti: each particle takes a colour of the palette (tinting its colour over life), a share of
// the size and a spin of its own; a system without them replays as it always did.
TEST_F(ParticleFixture, PaletteSizeAndSpinVaryEachParticle) {
  auto* ps = Make(0, 0.f, 64);
  ps->burstCount = 40;
  ps->startColor = ps->endColor = Color(1.f);
  ps->palette = {Color(1, 0, 0, 1), Color(0, 0, 1, 1)};
  ps->sizeVariation = 0.5f;
  ps->spinSpeed = 90.f;
  ps->Play();
  world.RunSeconds(0.1f);
  ASSERT_EQ(ps->particleCount(), 40u);
  int red = 0, blue = 0;
  bool sizesDiffer = false, turning = false;
  for (const Particle& p : ps->particles()) {
    red += p.color == Color(1, 0, 0, 1);
    blue += p.color == Color(0, 0, 1, 1);
    EXPECT_GE(p.size, 0.5f - 1e-5f);
    EXPECT_LE(p.size, 1.f + 1e-5f);
    sizesDiffer |= std::abs(p.size - ps->particles()[0].size) > 1e-3f;
    EXPECT_LE(std::abs(p.spin), 90.f);
    turning |= p.spin != 0.f;
  }
  EXPECT_EQ(red + blue, 40);
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
  EXPECT_TRUE(sizesDiffer);
  EXPECT_TRUE(turning);
}

// A system paused while nothing draws stands still in a headless world, and goes on from where it
// stood once something draws it.
TEST_F(ParticleFixture, APausedSystemMovesOnlyWhileDrawn) {
  auto* ps = Make(3, 0.f, 8);
  ps->cullingMode = ParticleCullingMode::PauseWhileNotDrawn;
  world.RunSeconds(1.f);
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->time(), 0.f);
  world.renderer = [](World&) {};
  world.Step(0.02f);
  EXPECT_EQ(ps->particleCount(), 3u);
  world.RunSeconds(1.2f);  // the 0.5 s cycle and the 0.6 s lives are over
  EXPECT_FALSE(ps->IsAlive());
}

}  // namespace
