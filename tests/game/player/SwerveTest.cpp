// Drag-to-offset conversion and the sideways spring.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/player/SwerveXInput.h"
#include "game/player/SwerveXSmoothMover.h"

using engine::Vector3;

namespace {

struct SwerveFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  engine::GameObject* go = world.CreateGameObject("Swerve");
};

TEST_F(SwerveFixture, DragMapsScreenHeightToSensibilityAndClampsWithoutHiddenTravel) {
  world.Step();  // the screen size of the headless device (1080 × 1920) reaches the input
  auto* in = go->AddComponent<SwerveXInput>();
  in->deltaMax = 2.5f;
  in->InputDown(Vector3(500, 900, 0));
  in->InputMove(Vector3(596, 900, 0));
  EXPECT_FLOAT_EQ(in->deltaWorldX, 1.f);  // 96 px × 20 / 1920
  in->InputMove(Vector3(836, 900, 0));    // 240 px further: pinned
  EXPECT_FLOAT_EQ(in->deltaWorldX, 2.5f);
  in->InputMove(Vector3(740, 900, 0));  // the first move back counts at once
  EXPECT_FLOAT_EQ(in->deltaWorldX, 1.5f);
  // lifting the finger keeps the target; a new touch steers on from it
  in->InputUp();
  in->InputCancel();
  in->InputDown(Vector3(100, 100, 0));
  EXPECT_FLOAT_EQ(in->deltaWorldX, 1.5f);
  in->InputMove(Vector3(4, 100, 0));
  EXPECT_FLOAT_EQ(in->deltaWorldX, 0.5f);
}

TEST_F(SwerveFixture, DragOnAScreenWithoutHeightKeepsTheTarget) {
  world.platformAs<engine::HeadlessPlatform>().SetScreenSize(1080, 0);
  world.Step();
  auto* in = go->AddComponent<SwerveXInput>();
  in->InputDown(Vector3(0, 0, 0));
  in->InputMove(Vector3(300, 0, 0));
  EXPECT_EQ(in->deltaWorldX, 0.f);
  EXPECT_TRUE(std::isfinite(in->deltaScreenX));
}

TEST_F(SwerveFixture, SpringFollowsWithinTheScaledSpeedLimitAndNeverOvershoots) {
  auto* m = go->AddComponent<SwerveXSmoothMover>();
  m->smoothTime = 0.f;  // counts as 0.0001: near-instant, still speed-limited
  m->maxSpeed = 10000.f;
  // change per step limited to maxSpeed × speedRatio × 0.0001
  EXPECT_NEAR(m->ApplyMove(0.f, 5.f, 1.f), 1.f, 1e-4f);
  EXPECT_NEAR(m->ApplyMove(0.f, 5.f, 0.5f), 0.5f, 1e-4f);
  m->currentXSpeed = 0.f;
  m->smoothTime = 0.1f;
  m->maxSpeed = 100.f;
  float x = 0.f;
  for (int i = 0; i < 200; ++i) {
    x = m->ApplyMove(x, 2.f, 1.f);
    ASSERT_LE(x, 2.f);
  }
  EXPECT_FLOAT_EQ(x, 2.f);
  EXPECT_EQ(m->ApplyMove(2.f, 2.f, 1.f), 2.f);
}

}  // namespace
