// Moves an object along the level path at the player definition's speed, turning it smoothly
// towards the current segment's direction. Runs in the fixed step while isRunning.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "game/core/CoreBehaviour.h"

class PathRunner : public CoreBehaviour {
 public:
  bool isRunning = false;
  float speedRatio = 1.f;  // multiplier of the player definition's speed
  std::vector<engine::Vector3> path;  // world positions
  int32_t pathIndex = 0;              // way-point being approached
  // Facing towards which the runner turns; all zero until the first way-point is reached.
  engine::Quaternion targetRotation{0.f, 0.f, 0.f, 0.f};

  // speedRatio back to 1 and a new path; the way-point index is kept.
  void Setup(const std::vector<engine::Vector3>& newPath);

  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
  }
};
