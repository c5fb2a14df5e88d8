// The world's record of one running routine (engine-internal: the world and the routine glue
// share it).
#pragma once
#include <cstdint>

#include "engine/Routine.h"

namespace engine {

class Component;

struct RoutineRunner {
  Component* owner = nullptr;
  unsigned long long id = 0;
  Routine root;
  std::coroutine_handle<> leaf;
  WaitKind wait = WaitKind::None;
  double until = 0;
  int64_t sinceFrame = 0;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
};

}  // namespace engine
