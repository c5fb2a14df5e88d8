// Way-point advance.
#include "game/track/Waypoints.h"

#include <cmath>

// Spends the distance segment by segment, so one call can pass several way-points; at the end of
// the path the remainder is dropped.
std::pair<engine::Vector3, int32_t> Waypoints::AdvanceWaypoints(const engine::Vector3& start,
                                                                const std::vector<engine::Vector3>& path,
                                                                int32_t targetIndex, float distanceToTravel) {
  engine::Vector3 position = start;
  int32_t reached = 0;
  if (targetIndex < 0) return {position, reached};
  float distance = distanceToTravel;
  while (distance > 0.f && static_cast<size_t>(targetIndex) < path.size()) {
    const engine::Vector3& target = path[static_cast<size_t>(targetIndex)];
    float segment = glm::length(target - position);
    position = engine::MoveTowards(position, target, distance);
    if (position == target) {
      ++reached;
      ++targetIndex;
      // From 0 with way-points at 3 and 5 and a distance of 4, the first costs 3 and the remaining
      // 1 ends at 4, with one reached.
      distance -= segment;
    } else {
      distance = 0.f;
    }
  }
  return {position, reached};
}
