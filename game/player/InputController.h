// Reads the first touch every frame and hands it to whoever listens in the current game state.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

class CoreController;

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
