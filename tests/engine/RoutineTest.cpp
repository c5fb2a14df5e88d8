// Timed routines: game-time and unscaled waits under a time scale of 0, end-of-frame waits,
// nesting, and stopping (explicitly, by deactivation, by destruction).
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Kept as a service of the world, so the component that writes and the rig that reads share one
// vector, and each new world starts with an empty one.
struct Trace {
  std::vector<std::string> log;
};

class Waiter : public Component {
 public:
  std::vector<std::string>& log() { return world()->Service<Trace>().log; }
  // The frame count is the one at the moment of the call: 0 until the first Step, which is why
  // lines logged straight from StartRoutine end in "@0".
  void Say(const std::string& s) { log().push_back(s + "@" + std::to_string(world()->time().frameCount)); }

  Routine Game(float s) {
    co_await WaitSeconds{s};
    Say("game");
  }
  Routine Unscaled(float s) {
    co_await WaitSecondsUnscaled{s};
    Say("unscaled");
  }
  Routine EndOfFrame() {
    Say("before");
    co_await WaitEndOfFrame{};
    Say("end");
    co_await WaitNextFrame{};
    Say("next");
  }
  Routine Inner() {
    Say("inner start");
    co_await WaitSeconds{0.1f};
    Say("inner end");
  }
  Routine Outer() {
    Say("outer start");
    co_await Inner();
    Say("outer after inner");
    co_await Inner();
    Say("outer end");
  }
  // Inner routines that finish (or fail) without waiting, two deep, between waiting ones.
  Routine Quick(bool fail) {
    Say(fail ? "quick fails" : "quick");
    // Thrown after the line is logged and before any wait, so the exception has to reach the
    // awaiting routine's catch without a frame passing.
    if (fail) throw std::runtime_error("no luck");
    co_return;
  }
  Routine Middle() {
    co_await Quick(false);
    co_await Inner();
    co_await Quick(false);
  }
  Routine Mixed() {
    co_await Middle();
    Say("after middle");
    try {
      co_await Quick(true);
    } catch (const std::exception& e) {
      Say(std::string("caught ") + e.what());
    }
    co_await Middle();
    Say("mixed end");
  }
  // Has no end of its own, so a routine count of 0 can only come from something stopping it.
  Routine Forever() {
    for (;;) {
      co_await WaitNextFrame{};
      Say("tick");
    }
  }
  // Marks where LateUpdate falls in each frame. Tests that don't care about frame order filter
  // these lines out with Without("late").
  void LateUpdate() override { log().push_back("late@" + std::to_string(world()->time().frameCount)); }
};
ENGINE_COMPONENT(Waiter);

struct Rig {
  // The members initialise in this order and each uses the ones before it: the scope needs the
  // world, the component its object, and the log reference the world's service. Reordering them
  // breaks the set-up.
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* go = world.CreateGameObject("W");
  Waiter* w = go->AddComponent<Waiter>();
  std::vector<std::string>& log = world.Service<Trace>().log;
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
  std::vector<std::string> Without(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.rfind(prefix, 0) != 0) out.push_back(l);
    return out;
  }
};
struct RoutineFixture : ::testing::Test, Rig {};

TEST_F(RoutineFixture, TimeScaleZeroStopsGameTimeWaitsOnly) {
  // With steps of 0.1 s, a wait of 0.25 s ends on the third step that counts for it. The unscaled
  // one counts frames 1 to 3; the game-time one counts frame 1, then 7 and 8 once the scale is
  // back at 1.
  w->StartRoutine(w->Game(0.25f));
  w->StartRoutine(w->Unscaled(0.25f));
  Frames(1);
  world.time().timeScale = 0.f;
  Frames(5);  // 0.6 s of unscaled time, 0.1 s of game time
  EXPECT_EQ(Without("late"), std::vector<std::string>{"unscaled@3"});
  world.time().timeScale = 1.f;
  Frames(2);
  EXPECT_EQ(Without("late"), (std::vector<std::string>{"unscaled@3", "game@8"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

// Frame order: Update, routines, LateUpdate, end-of-frame routines.
TEST_F(RoutineFixture, EndOfFrameWaitResumesAfterLateUpdateOfTheSameFrame) {
  Frames(1);
  log.clear();
  w->StartRoutine(w->EndOfFrame());  // between frames: its end of frame is the next frame's
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"before@1", "late@2", "end@2", "next@3", "late@3"}));
}

TEST_F(RoutineFixture, NestedRoutinesRunInsideOut) {
  // StartRoutine runs the body at once up to its first real wait, through nested routines too, so
  // both lines exist before any frame has run.
  w->StartRoutine(w->Outer());
  EXPECT_EQ(log, (std::vector<std::string>{"outer start@0", "inner start@0"}));
  // Frame 1 ends the first 0.1 s wait, and the second Inner starts within that frame; its own wait
  // counts from there and ends in frame 2.
  Frames(4);
  EXPECT_EQ(Without("late"), (std::vector<std::string>{"outer start@0", "inner start@0", "inner end@1",
                                                        "outer after inner@1", "inner start@1", "inner end@2",
                                                        "outer end@2"}));
}

TEST_F(RoutineFixture, NestedRoutinesThatFinishWithoutWaitingGoOnInTheSameFrame) {
  // Only the two Inner waits use up frames. Everything between them, the caught exception
  // included, must run in frame 1.
  w->StartRoutine(w->Mixed());
  Frames(4);
  EXPECT_EQ(Without("late"),
            (std::vector<std::string>{"quick@0", "inner start@0", "inner end@1", "quick@1", "after middle@1",
                                      "quick fails@1", "caught no luck@1", "quick@1", "inner start@1",
                                      "inner end@2", "quick@2", "mixed end@2"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineFixture, StoppedByStopAllDeactivationAndDestruction) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> stop;
    std::vector<std::string> ran;
  };
  const Case cases[] = {
      {"StopAllRoutines", [](Rig& f) { f.w->StopAllRoutines(); }, {"tick@1"}},
      {"own object deactivated", [](Rig& f) { f.go->SetActive(false); }, {"tick@1"}},
      {"parent deactivated",
       [](Rig& f) {
         auto* p = f.world.CreateGameObject("P");
         f.go->transform().SetParent(&p->transform());
         p->SetActive(false);
       },
       {"tick@1"}},
      // destruction waits for the end of the frame: the frame still runs them
      {"object destroyed", [](Rig& f) { f.world.Destroy(f.go); }, {"tick@1", "tick@2", "game@2"}},
  };
  for (const Case& c : cases) {
    Rig f;
    f.w->StartRoutine(f.w->Forever());
    // After one frame 0.1 s of the 0.15 s has passed, so "game" appears only if the routine
    // survives into frame 2, as it does in the destruction case.
    f.w->StartRoutine(f.w->Game(0.15f));
    f.Frames(1);
    c.stop(f);
    f.Frames(3);
    EXPECT_EQ(f.Without("late"), c.ran) << c.what;
    EXPECT_EQ(f.world.routineCount(), 0u) << c.what;
    // starting one on an inactive object is refused
    if (c.ran.size() != 1 || f.go->isLive()) continue;
    LogCapture cap(f.world.logger());
    f.w->StartRoutine(f.w->Forever());
    EXPECT_EQ(f.world.routineCount(), 0u) << c.what;
    EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 1u) << c.what;
  }
}

}  // namespace
