// A finger played by a program rather than a hand (tests, the bot, scripted runs of the window):
// each call describes the next frame's first touch, with the phases a real screen reports.
#pragma once
#include "engine/Input.h"

namespace engine {

class ScriptedFinger {
 public:
  void TouchDown(Vector2 pos);
  void TouchMove(Vector2 pos);
  void TouchUp();
  void TouchCancel();
  bool fingerDown() const { return fingerDown_; }
  Vector2 fingerPosition() const { return fingerPos_; }
  // The touch of the frame that begins; false when the finger is off the screen. A frame with
  // nothing scripted keeps a held finger stationary.
  bool NextTouch(Touch& out);

 private:
  enum class Pending { None, Down, Move, Up, Cancel };
  Pending pending_ = Pending::None;
  Vector2 pendingPos_{0.f};
  bool fingerDown_ = false;
  Vector2 fingerPos_{0.f};
};

}  // namespace engine
