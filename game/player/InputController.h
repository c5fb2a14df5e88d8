// Reads the first touch every frame and hands it to whoever listens in the current game state.
#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class CoreController;

// Whether a touch starting at a screen position belongs to the interface (a button, an input
// blocker). The screens install their test in the world; without one, no touch is blocked.
struct InputBlockingTest {
  std::function<bool(engine::Vector2)> isBlocked;
  bool operator()(engine::Vector2 p) const { return isBlocked ? isBlocked(p) : false; }
};

class InputController : public engine::Component {
 public:
  engine::Ref<CoreController> core;
  // From a forwarded touch-down until its touch-up has been handled.
  bool downValid = false;

  engine::Vector2 GetTouchPos() const;
  bool TouchDown() const;
  bool TouchHold() const;
  bool TouchUp() const;

  void Update() override;

  template <class V> void VisitFields(V& v) { v("core", core); }
};
