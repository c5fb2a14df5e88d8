// The pickups on the track: clue pickups fill the hint gauge, bad pickups empty it.
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"

namespace Nerak::Toolkit {
class FX;
}

class GoodPickup : public engine::Component {
 public:
  engine::Ref<Nerak::Toolkit::FX> fxOnTouch;
  template <class V> void VisitFields(V& v) { v("fxOnTouch", fxOnTouch); }
};

class BadPickup : public engine::Component {
 public:
  // Taken from the gauge on touch; the default empties any gauge short of 50 pickups.
  int32_t losePoints = 50;
  engine::Ref<Nerak::Toolkit::FX> fxOnTouch;
  template <class V> void VisitFields(V& v) {
    v("losePoints", losePoints);
    v("fxOnTouch", fxOnTouch);
  }
};
