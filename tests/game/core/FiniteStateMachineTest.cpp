// State machine: callback order, re-entry, timed transitions and switches from inside callbacks.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/GameStateType.h"

using namespace Nerak::Toolkit::FSM;

namespace {

// Runs one machine over three states whose callbacks append to a shared trace, so that the order
// of enter, update and leave can be compared as one list. The clock is set by hand and the world
// is never stepped, so durations are exact and the machine moves only when a test calls it.
struct StateMachine : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  std::vector<std::string> trace;
  GameStateType a, b, c;
  FiniteStateMachine<GameStateType> fsm;

  StateMachine() {
    Trace(a, "a");
    Trace(b, "b");
    Trace(c, "c");
  }
  void Trace(GameStateType& s, std::string n) {
    s.startAction = [this, n] { trace.push_back(n + ".enter"); };
    s.updateAction = [this, n] { trace.push_back(n + ".update"); };
    s.leaveAction = [this, n] { trace.push_back(n + ".leave"); };
  }
  void At(double t) { world.time().time = t; }
};

TEST_F(StateMachine, SettingNoStateChangesNothing) {
  At(1);
  fsm.SetState(&a);
  At(3);
  trace.clear();
  fsm.SetState(nullptr);
  EXPECT_EQ(fsm.CurrentState(), &a);
  // Still 1 although the clock reads 3: a null state does not restart the current state's time.
  EXPECT_FLOAT_EQ(fsm.currentStateStartTime, 1.f);
  EXPECT_TRUE(trace.empty());
  // a new machine does nothing on update
  FiniteStateMachine<GameStateType> fresh;
  fresh.Update();
  EXPECT_EQ(fresh.CurrentState(), nullptr);
}

TEST_F(StateMachine, ReenteringTheCurrentStateLeavesEntersAndRestartsItsClock) {
  At(1);
  fsm.SetState(&a);
  At(4);
  EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 3.f);
  fsm.SetState(&a);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.leave", "a.enter"}));
  EXPECT_FLOAT_EQ(fsm.GetCurrentStateDuration(), 0.f);
}

TEST_F(StateMachine, AutoTransitionFallsDueAtMaxDurationAfterTheUpdateCallback) {
  // Entered at 10, the state is 1.5 old at 11.5 and stays; at 12 it is exactly 2 old, which
  // already counts as due.
  a.SetAutoTransition(&b, 2.f);
  At(10);
  fsm.SetState(&a);
  At(11.5);
  fsm.Update();
  EXPECT_EQ(fsm.CurrentState(), &a);
  At(12);
  trace.clear();
  fsm.Update();
  EXPECT_EQ(fsm.CurrentState(), &b);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.update", "a.leave", "b.enter"}));
}

TEST_F(StateMachine, StateWithoutCallbacksIsHarmless) {
  GameStateType bare;
  fsm.SetState(&bare);
  fsm.Update();
  // Leaving the bare state completes the round: it has now been entered, updated and left without
  // any action set.
  fsm.SetState(&a);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter"}));
}

TEST_F(StateMachine, SwitchFromUpdateToAZeroDurationStateIsLeftInTheSameUpdate) {
  // The due check after the update callback looks at the state that is current by then, so b is
  // left at once and its own update never runs.
  b.SetAutoTransition(&c, 0.f);
  a.updateAction = [this] {
    trace.push_back("a.update");
    fsm.SetState(&b);
  };
  fsm.SetState(&a);
  trace.clear();
  fsm.Update();
  EXPECT_EQ(fsm.CurrentState(), &c);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.update", "a.leave", "b.enter", "b.leave", "c.enter"}));
}

TEST_F(StateMachine, SwitchFromAnEnterCallbackCompletesInsideTheOuterCall) {
  // The nested switch runs before the outer SetState returns. The trace has a.leave because a is
  // already current when its enter callback runs, and the outer call must not put a back
  // afterwards.
  a.startAction = [this] {
    trace.push_back("a.enter");
    fsm.SetState(&b);
  };
  fsm.SetState(&a);
  EXPECT_EQ(fsm.CurrentState(), &b);
  EXPECT_EQ(trace, (std::vector<std::string>{"a.enter", "a.leave", "b.enter"}));
}

TEST_F(StateMachine, AutoTransitionToAStateOfAnotherKindIsRefused) {
  struct Other : StateBase<GameStateType> {} other;
  // Setting the foreign target is accepted; the throw comes only from the update in which the
  // transition falls due.
  a.SetAutoTransition(&other, 0.f);
  fsm.SetState(&a);
  EXPECT_THROW(fsm.Update(), std::logic_error);
}

}  // namespace
