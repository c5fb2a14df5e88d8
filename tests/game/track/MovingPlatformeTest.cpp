// Moving platforms: the loop modes, rotation cycles, delay, triggers and published directions.
#include "engine/Physics.h"
#include "game/track/MovingPlatforme.h"
#include "tests/game/track/TrackFixture.h"

namespace {

// Cycles of 1 s are 64 exact steps; the first frame only starts the platforms (its fixed step
// comes before Start).
struct MovingPlatforms : TrackFixture {
  engine::GameObject* section = nullptr;
  MovingPlatforms() {
    UseExactSteps();
    section = world.CreateGameObject("Section", &root->transform());
    section->transform().SetPosition({100, 0, 0});
  }
  MovingPlatforme* Platform(bool pingpong, bool oneLoop, float moveDuration = 1.f, float rotDuration = 0.f) {
    auto* go = Make("Platform", section);
    auto* p = go->AddComponent<MovingPlatforme>();
    p->moveDuration = moveDuration;
    p->moveDelta = {0, 0, 10};
    p->moveRotationDuration = rotDuration;
    p->rotationDelta = {0, 90, 0};
    p->local = true;
    p->pingpong = pingpong;
    p->oneLoop = oneLoop;
    return p;
  }
  float Z(MovingPlatforme* p) { return p->transform().localPosition().z; }
  float Yaw(MovingPlatforme* p) {
    float y = p->transform().localEulerAngles().y;
    return y > 180.f ? y - 360.f : y;
  }
};

TEST_F(MovingPlatforms, LoopModes) {
  auto* once = Platform(false, true);
  auto* there = Platform(true, true);
  auto* loop = Platform(false, false);
  auto* pong = Platform(true, false);
  for (auto* p : {once, there, loop, pong}) p->gameObject().SetActive(true);
  struct Check {
    int step;
    float once, there, loop, pong;
  };
  const Check checks[] = {
      {32, 5, 5, 5, 5},     {63, 9.84375f, 9.84375f, 9.84375f, 9.84375f},
      {64, 10, 10, 0, 10},  // the plain loop jumps back to its start at every cycle
      {96, 10, 5, 5, 5},    // one run stops at its end
      {128, 10, 0, 0, 0},   {192, 10, 0, 0, 10},  // there and back once, then still
  };
  Steps(1);
  int done = 0;
  for (const Check& c : checks) {
    Steps(c.step - done);
    done = c.step;
    EXPECT_NEAR(Z(once), c.once, 1e-4f) << c.step;
    EXPECT_NEAR(Z(there), c.there, 1e-4f) << c.step;
    EXPECT_NEAR(Z(loop), c.loop, 1e-4f) << c.step;
    EXPECT_NEAR(Z(pong), c.pong, 1e-4f) << c.step;
  }
}

TEST_F(MovingPlatforms, OneRunEndsAtItsEndPoseWhenTheStepsDoNotAddUp) {
  dt = 0.02f;
  world.time().fixedDeltaTime = dt;
  auto* once = Platform(false, true);
  auto* there = Platform(true, true);
  // rotation cycles of 0.05 s: the third step of 0.02 s would overshoot by half a step
  auto* turnOnce = Platform(false, true, 0.f, 0.05f);
  auto* turnThere = Platform(true, true, 0.f, 0.05f);
  for (auto* p : {once, there, turnOnce, turnThere}) p->gameObject().SetActive(true);
  Steps(200);
  EXPECT_FLOAT_EQ(Z(once), 10.f);
  EXPECT_FLOAT_EQ(Z(there), 0.f);
  EXPECT_NEAR(Yaw(turnOnce), 90.f, 1e-3f);
  EXPECT_NEAR(Yaw(turnThere), 0.f, 1e-3f);
}

TEST_F(MovingPlatforms, PingPongPublishesTheOutwardAndReturnDirections) {
  auto* p = Platform(true, false);
  p->gameObject().SetActive(true);
  Steps(2);
  ExpectVec(p->curLookDir1(), {0, 0, 10});
  ExpectVec(p->curLookDir2(), {0, 0, -10});
  ExpectVec(p->curLookDir(), {0, 0, 10});
  Steps(64);
  ExpectVec(p->curLookDir(), {0, 0, -10});  // flipped at the turn-around
  Steps(64);
  ExpectVec(p->curLookDir(), {0, 0, 10});
}

TEST_F(MovingPlatforms, RotationSnapsBackEveryCycleWithoutPingPongAndReversesWithIt) {
  auto* snap = Platform(false, false, 0.f, 1.f);
  auto* back = Platform(true, false, 0.f, 1.f);
  snap->gameObject().SetActive(true);
  back->gameObject().SetActive(true);
  Steps(1 + 32);
  EXPECT_NEAR(Yaw(snap), 45.f, 0.01f);
  EXPECT_NEAR(Yaw(back), 45.f, 0.01f);
  Steps(32);
  EXPECT_NEAR(Yaw(snap), 0.f, 0.01f);  // back at r1, no turn that step
  EXPECT_TRUE(back->needInverseRot());
  EXPECT_NEAR(Yaw(back), 87.1875f, 0.01f);  // 63 steps on, then reversed on its 64th
  Steps(32);
  EXPECT_NEAR(Yaw(snap), 45.f, 0.01f);
  EXPECT_NEAR(Yaw(back), 42.1875f, 0.01f);  // turning backwards
}

TEST_F(MovingPlatforms, APlatformResetWithAnotherTurnTurnsByTheNewOne) {
  auto* p = Platform(false, false, 0.f, 1.f);
  p->gameObject().SetActive(true);
  Steps(1 + 16);
  EXPECT_NEAR(Yaw(p), 22.5f, 0.01f);
  p->ResetMovingPlatform();
  p->rotationDelta = {0, 45, 0};
  p->Activate(true);
  Steps(32);
  EXPECT_NEAR(Yaw(p), 22.5f, 0.01f);  // half a cycle at 45 degrees per cycle
}

TEST_F(MovingPlatforms, TriggeredPlatformWaitsForItsTrigger) {
  auto* trig = Make("Trigger", section)->AddComponent<TriggerMovingPlatforme>();
  auto* hidden = Make("Wall", section);
  hidden->SetActive(true);
  trig->_ListObjectToDisable = {hidden};
  trig->gameObject().SetActive(true);
  auto* p = Platform(false, true);
  p->triggerMoving = trig;
  p->gameObject().SetActive(true);
  Steps(5);
  p->ActivatePlateforme(true);
  Steps(5);
  EXPECT_FALSE(p->Started());
  EXPECT_FLOAT_EQ(Z(p), 0.f);

  // the player's contact, through a collider on a child of the trigger
  auto* zone = world.CreateGameObject("Zone", &trig->transform());
  auto* col = zone->AddComponent<engine::BoxCollider>();
  auto* player = world.CreateGameObject("Player")->AddComponent<TriggerMovingPlatformeHandler>();
  player->OnTriggerEnter(*col);
  EXPECT_TRUE(p->Started());
  EXPECT_FALSE(hidden->activeSelf());
  Steps(32);
  EXPECT_NEAR(Z(p), 5.f, 1e-4f);
}

TEST_F(MovingPlatforms, DelayCountsOnlyWhileStartedAndOnlyOnce) {
  auto* p = Platform(false, true);
  p->delayBeforeStart = 0.25f;  // 16 steps
  p->gameObject().SetActive(true);
  Steps(1);
  p->Activate(false);
  Steps(20);
  EXPECT_FLOAT_EQ(p->currentTimeDelay, 0.f);
  p->Activate(true);
  Steps(16);
  EXPECT_FLOAT_EQ(Z(p), 0.f);
  Steps(8);
  EXPECT_NEAR(Z(p), 1.25f, 1e-4f);
  p->ResetMovingPlatform();
  EXPECT_FLOAT_EQ(Z(p), 0.f);
  EXPECT_FALSE(p->Started());
  p->Activate(true);
  Steps(8);
  EXPECT_NEAR(Z(p), 1.25f, 1e-4f);  // no second delay
  // a stop freezes; a restart resumes without fixing a new start
  p->Activate(false);
  Steps(8);
  p->Activate(true);
  Steps(8);
  EXPECT_NEAR(Z(p), 2.5f, 1e-4f);
}

TEST_F(MovingPlatforms, WorldSpaceMovementAndDirectionsUseTheParent) {
  section->transform().SetRotation(engine::Euler({0, 90, 0}));
  auto* p = Platform(false, true);
  p->local = false;
  p->gameObject().SetActive(true);
  Steps(1 + 32);
  ExpectVec(p->transform().position(), {100, 0, 5});  // a world offset
  ExpectVec(p->curLookDir1(), {10, 0, 0});           // the delta read in the parent's space
  ExpectVec(p->GetGlobalPosition({0, 0, 1}), {101, 0, 0});
  ExpectRot(p->GetGlobalRotation(engine::QuatIdentity()), engine::Euler({0, 90, 0}));
}

}  // namespace
