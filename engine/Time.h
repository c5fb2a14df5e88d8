// Time of one world: every read within a frame gives the same value.
#pragma once
#include <cstdint>

namespace engine {

struct Time {
  double time = 0;             // scaled game time since the world began, seconds
  double unscaledTime = 0;
  float deltaTime = 0;         // scaled duration of this frame (fixedDeltaTime inside fixed steps)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  double fixedTime = 0;        // scaled time of the last fixed step
  float timeScale = 1.f;
  float maximumDeltaTime = 1.f / 3.f;  // a longer frame is cut to this for game time
  int64_t frameCount = 0;
  int targetFrameRate = -1;    // -1: the platform's default
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

}  // namespace engine
