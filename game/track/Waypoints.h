// Movement along a polyline of way-points by a distance.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math.h"

struct Waypoints {
  // Moves from `start` towards path[targetIndex], then on along the path, by `distanceToTravel`.
  // Returns the new position and how many way-points were reached on the way (the caller adds
  // that to its own index). A distance of 0 or less, or an index past the end, does not move.
  static std::pair<engine::Vector3, int32_t> AdvanceWaypoints(const engine::Vector3& start,
                                                              const std::vector<engine::Vector3>& path,
                                                              int32_t targetIndex, float distanceToTravel);
};
