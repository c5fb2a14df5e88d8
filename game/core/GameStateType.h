// The state record of the core game's machine: a state also says who receives touch input.
#pragma once
#include <functional>

#include "game/core/FiniteStateMachine.h"

class IInputsListener;

class GameStateType : public Nerak::Toolkit::FSM::StateBase<GameStateType> {
 public:
  // Asked for the receiver of touch input while this state is current; unset: input goes nowhere.
  std::function<IInputsListener*()> getInputsListenerFunc;
};
