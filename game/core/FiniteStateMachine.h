// A small generic finite state machine: states are records of optional enter, update and leave
// callbacks with an optional timed automatic transition; the machine knows nothing of the game.
#pragma once
#include <functional>
#include <stdexcept>

#include "engine/Time.h"

namespace engine {
const Time& GameTime();  // the current world's time (engine/World.h)
}

namespace Nerak::Toolkit::FSM {

template <class T>
class StateBase {
 public:
  virtual ~StateBase() = default;

  // Time after entering this state at which the automatic transition falls due (only with a NextState).
  float MaxDuration = 0.f;
  // Target of the automatic transition; null: no automatic transition.
  StateBase<T>* NextState = nullptr;

  std::function<void()> startAction;
  std::function<void()> updateAction;
  std::function<void()> leaveAction;

  void SetAutoTransition(StateBase<T>* nextState, float duration) {
    MaxDuration = duration;
    NextState = nextState;
  }
  void Enter() { if (startAction) startAction(); }
  void Update() { if (updateAction) updateAction(); }
  void Leave() { if (leaveAction) leaveAction(); }
};

// StateType derives from StateBase<something>. The states are owned by whoever drives the machine
// and must outlive it; the machine only points at them.
template <class StateType>
class FiniteStateMachine {
 public:
  StateType* CurrentState() const { return current_; }
  // Game time at which CurrentState was last set.
  float currentStateStartTime = 0.f;

  // Re-entering the current state is allowed: it leaves, restarts its clock and enters again.
  // A callback may itself switch state; the inner switch completes inside the outer call.
  void SetState(StateType* state) {
    if (!state) return;
    if (current_) current_->Leave();
    currentStateStartTime = Now();
    current_ = state;
    current_->Enter();
  }

  void Update() {
    if (!current_) return;
    current_->Update();
    StateType* s = current_;  // the update callback may have switched
    if (!s->NextState) return;
    if (GetCurrentStateDuration() >= s->MaxDuration) SetState(AsStateType(s->NextState));
  }

  float GetCurrentStateDuration() const { return Now() - currentStateStartTime; }

 private:
  template <class B>
  static StateType* AsStateType(B* next) {
    auto* s = dynamic_cast<StateType*>(next);
    if (!s) throw std::logic_error("the automatic transition points to a state of another kind");
    return s;
  }
  static float Now() { return static_cast<float>(engine::GameTime().time); }

  StateType* current_ = nullptr;
};

}  // namespace Nerak::Toolkit::FSM
