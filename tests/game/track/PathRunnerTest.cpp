// The path runner: advance per fixed step, clamped index, smoothed turning.
#include "engine/Math.h"
#include "game/track/PathRunner.h"
#include "tests/game/track/TrackFixture.h"

namespace {

struct PathRunning : TrackFixture {
  PathRunner* runner = nullptr;
  PathRunning() {
    def->player.speed = 10.f;  // 0.2 per fixed step
    auto* go = Make("Runner");
    runner = go->AddComponent<PathRunner>();
    go->SetActive(true);
    runner->Setup({{0, 0, 1}, {0, 0, 3}, {4, 0, 3}});
  }
};

TEST_F(PathRunning, MovesOnlyWhileRunningAndStopsAtTheLastWayPoint) {
  Steps(3);
  ExpectVec(runner->transform().position(), {0, 0, 0});
  runner->isRunning = true;
  Steps(6);  // 1.2 units: past the first way-point
  ExpectVec(runner->transform().position(), {0, 0, 1.2f});
  EXPECT_EQ(runner->pathIndex, 1);
  Steps(100);
  ExpectVec(runner->transform().position(), {4, 0, 3});
  EXPECT_EQ(runner->pathIndex, 2);  // never past the last way-point
  ExpectRot(runner->targetRotation, engine::LookRotation({1, 0, 0}));
}

TEST_F(PathRunning, TurnsTowardsTheSegmentByATenthPerStepAlsoWhenHeld) {
  runner->isRunning = true;
  Steps(6);
  engine::Quaternion target = engine::LookRotation({0, 0, 1});
  ExpectRot(runner->targetRotation, target);
  runner->speedRatio = 0.f;
  runner->transform().SetRotation(engine::Euler({0, 90, 0}));
  engine::Vector3 held = runner->transform().position();
  Steps(1);
  ExpectVec(runner->transform().position(), held);
  ExpectRot(runner->transform().rotation(), engine::Nlerp(engine::Euler({0, 90, 0}), target, 0.1f));
  runner->Setup(runner->path);
  EXPECT_FLOAT_EQ(runner->speedRatio, 1.f);
  EXPECT_EQ(runner->pathIndex, 1);  // a new path keeps the index
}

}  // namespace
