// Touches of the current frame, the screen size and the back key.
#pragma once
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position{0.f};       // pixels, origin bottom-left
  Vector2 deltaPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
};

struct Input {
  std::vector<Touch> touches;
  int screenWidth = 1080;
  int screenHeight = 1920;
  // The part of the screen clear of notches, rounded corners and system bars, in pixels from the
  // bottom-left: x, y, width, height. Hosts without such insets report the whole screen.
  Vector4 safeArea{0.f, 0.f, 1080.f, 1920.f};
  bool backKeyReleased = false;  // the device back key went up this frame
  // Keyboard keys that went down this frame, as lower-case characters (development shortcuts).
  std::vector<char> keysDown;
  bool GetKeyDown(char key) const {
    for (char k : keysDown)
      if (k == key) return true;
    return false;
  }
  int touchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int i) const { return touches.at(static_cast<size_t>(i)); }
};

}  // namespace engine
