// Gives its object back (to its pool, or destroys it) once a delay has run out; the delay starts
// again whenever the pooled object is reused.
#pragma once
#include "engine/Component.h"
#include "toolkit/services/PoolsManager.h"

namespace Nerak::Toolkit {

class DelayedDestroy : public engine::Component, public Pooling::PooledObjectListener {
 public:
  float delay = 0.f;
  bool unscaledTime = false;  // false: the delay runs on game time
  float remainingDelay = 0.f;

  void Start() override;
  void Update() override;
  void OnRelease() override {}
  void OnReset() override;

  template <class V> void VisitFields(V& v) {
    v("delay", delay);
    v("unscaledTime", unscaledTime);
  }
};

}  // namespace Nerak::Toolkit
