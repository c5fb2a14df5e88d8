// The scripted finger's phases.
#include "engine/ScriptedFinger.h"

namespace engine {

// Turns scripted finger actions into at most one touch per frame. The calls only note a pending
// action, which NextTouch plays and clears as the frame begins. A later call before that replaces
// the earlier one, so a down and an up need a frame each.
void ScriptedFinger::TouchDown(Vector2 pos) {
  pending_ = Pending::Down;
  pendingPos_ = pos;
}
void ScriptedFinger::TouchMove(Vector2 pos) {
  pending_ = Pending::Move;
  pendingPos_ = pos;
}
void ScriptedFinger::TouchUp() { pending_ = Pending::Up; }
void ScriptedFinger::TouchCancel() { pending_ = Pending::Cancel; }

bool ScriptedFinger::NextTouch(Touch& t) {
  t = Touch{};
  t.fingerId = 0;
  bool have = false;
  switch (pending_) {
    case Pending::Down:
      fingerDown_ = true;
      t.phase = TouchPhase::Began;
      t.position = fingerPos_ = pendingPos_;
      have = true;
      break;
    case Pending::Move:
      if (fingerDown_) {
        t.phase = pendingPos_ == fingerPos_ ? TouchPhase::Stationary : TouchPhase::Moved;
        // Taken before fingerPos_ is overwritten: from (10, 10) to (13, 14) the delta is (3, 4).
        // Moves with no finger down give no touch.
        t.deltaPosition = pendingPos_ - fingerPos_;
        t.position = fingerPos_ = pendingPos_;
        have = true;
      }
      break;
    case Pending::Up:
    case Pending::Cancel:
      if (fingerDown_) {
        fingerDown_ = false;
        t.phase = pending_ == Pending::Up ? TouchPhase::Ended : TouchPhase::Canceled;
        t.position = fingerPos_;
        have = true;
      }
      break;
    case Pending::None:
      if (fingerDown_) {
        t.phase = TouchPhase::Stationary;
        t.position = fingerPos_;
        have = true;
      }
      break;
  }
  pending_ = Pending::None;
  return have;
}

}  // namespace engine
