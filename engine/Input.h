// Touches of the current frame, the screen size and the back key.
#pragma once
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Editing keys of a text input, in the order they were pressed this frame.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit };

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
  // Text typed this frame (UTF-8) and editing keys, while the platform's text input is on.
  std::string typedText;
  std::vector<EditKey> editKeys;
  bool GetKeyDown(char key) const {
    for (char k : keysDown)
      if (k == key) return true;
    return false;
  }
  int touchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int i) const { return touches.at(static_cast<size_t>(i)); }
};

}  // namespace engine
