// The camera rig: smooth follow on unscaled time with its speed limit, the bounded turn towards
// the look direction, and the framing parameters.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/player/CamController.h"

using engine::Vector3;

namespace {

// Builds a bare rig in code: a camera controller and an animator on one object, linked by hand,
// with separate objects for the position to follow and the direction to face. Setup is left to the
// tests, since one of them checks the time before it.
struct Rig : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  CamController* cam = nullptr;
  engine::Animator* anim = nullptr;
  engine::Transform* target = nullptr;
  engine::Transform* look = nullptr;
  Rig() {
    world.logger().console = false;
    auto* go = world.CreateGameObject("Rig");
    cam = go->AddComponent<CamController>();
    anim = go->AddComponent<engine::Animator>();
    for (const char* p : {"IsRunning", "IsGuessing", "IsEndScreen", "IsOnTrack"})
      anim->AddParameter(p, engine::AnimatorControllerParameterType::Bool, 1.f);
    cam->anim = anim;
    target = &world.CreateGameObject("Target")->transform();
    look = &world.CreateGameObject("Look")->transform();
  }
};

TEST_F(Rig, DoesNotMoveBeforeSetupThenFollowsWithinTheSpeedLimit) {
  target->SetPosition(Vector3(5, 0, 0));
  world.RunFrames(10);
  EXPECT_EQ(cam->transform().position(), Vector3(0.f));

  look->SetForward(Vector3(1, 0, 0));
  cam->Setup(target, look);
  // Setup places the camera on the target and turns it at once; no frame has run since.
  EXPECT_EQ(cam->transform().position(), Vector3(5, 0, 0));
  EXPECT_NEAR(glm::distance(cam->transform().forward(), Vector3(1, 0, 0)), 0.f, 1e-5f);

  // a teleport far away is followed smoothly, never faster than 1000 units per second
  target->SetPosition(Vector3(5, 0, 3000));
  float lastZ = 0.f;
  bool arrived = false;
  // The cap of 600 frames ends the test with a failure if the camera never arrives.
  for (int frame = 0; frame < 600 && !arrived; ++frame) {
    world.Step();
    const float z = cam->transform().position().z;
    // For a frame of 1/60 s the bound is 1000 / 60 × 2, about 33.3 units, plus a small allowance
    // for rounding.
    EXPECT_LE(z - lastZ, 1000.f * world.time().unscaledDeltaTime * 2.f + 1e-2f);  // up to two steps a frame
    lastZ = z;
    arrived = std::abs(z - 3000.f) < 1e-3f;
  }
  EXPECT_TRUE(arrived);
  EXPECT_GT(world.time().time, 3.f) << "3000 units at no more than 1000 per second";
}

TEST_F(Rig, TurnsTowardsTheLookDirectionAtItsRate) {
  cam->Setup(target, look);
  look->SetForward(Vector3(1, 0, 0));
  cam->rotationSpeed = 100.f;  // a quarter turn in one step
  world.RunFrames(2);
  EXPECT_NEAR(glm::distance(cam->transform().forward(), Vector3(1, 0, 0)), 0.f, 1e-4f);
  look->SetForward(Vector3(0, 0, 1));
  cam->rotationSpeed = 1.f;  // visibly late
  world.RunFrames(6);
  const Vector3 f = cam->transform().forward();
  // Two bounds hold the turn from both sides: x above 0.8 means the camera still faces mostly the
  // old way, z above 0.05 means it has begun to turn.
  EXPECT_GT(f.x, 0.8f);
  EXPECT_GT(f.z, 0.05f);
}

TEST_F(Rig, FramingParameters) {
  struct Case {
    const char* op;
    bool running, guessing, endScreen;
  };
  // The cases share one animator and run in this order, so each call must also lower what the one
  // before it raised: EndScreen has to clear IsGuessing, and NormalPlay has to clear IsEndScreen.
  const Case cases[] = {{"StartGuess", false, true, false}, {"EndScreen", false, false, true}, {"NormalPlay", true, false, false}};
  for (const Case& c : cases) {
    const std::string op = c.op;
    if (op == "StartGuess") cam->StartGuess();
    if (op == "EndScreen") cam->EndScreen();
    if (op == "NormalPlay") cam->NormalPlay();
    EXPECT_EQ(anim->GetBool("IsRunning"), c.running) << op;
    EXPECT_EQ(anim->GetBool("IsGuessing"), c.guessing) << op;
    EXPECT_EQ(anim->GetBool("IsEndScreen"), c.endScreen) << op;
    EXPECT_FALSE(anim->GetBool("IsOnTrack")) << op;
  }
}

}  // namespace
