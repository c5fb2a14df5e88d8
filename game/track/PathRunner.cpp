// Path following, one fixed step at a time.
#include "game/track/PathRunner.h"

#include <algorithm>

#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/track/Waypoints.h"

void PathRunner::Setup(const std::vector<engine::Vector3>& newPath) {
  speedRatio = 1.f;
  path = newPath;
}

void PathRunner::FixedUpdate() {
  if (!isRunning) return;
  const PlayerDef& player = CoreDef().player;
  float dt = world()->time().deltaTime;
  engine::Transform& t = transform();
  auto [q, k] = Waypoints::AdvanceWaypoints(t.position(), path, pathIndex, player.speed * speedRatio * dt);
  pathIndex = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(pathIndex) + k, INT32_MAX));
  if (k > 0 && !path.empty()) {
    pathIndex = std::min(pathIndex, static_cast<int32_t>(path.size()) - 1);
    size_t i = static_cast<size_t>(pathIndex);
    size_t prev = i > 0 ? i - 1 : 0;
    targetRotation = engine::LookRotation(path[i] - path[prev]);
  }
  // the turn is read before the move (which leaves the rotation as it is): the world place is
  // then rebuilt once a step instead of twice
  float factor = player.rotationTime > 0.f ? (1.f / player.rotationTime) * dt : 1.f;
  const engine::Quaternion turned = engine::Nlerp(t.rotation(), targetRotation, engine::Clamp01(factor));
  t.SetPosition(q);
  t.SetRotation(turned);
}

ENGINE_COMPONENT(PathRunner);
