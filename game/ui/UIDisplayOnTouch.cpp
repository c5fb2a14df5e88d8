// The hand cursor.
#include "game/ui/UIDisplayOnTouch.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/GameDefs.h"

// Polls the first touch each frame, moves the hand to it, and sets the animator's bool only when
// visibility changes. Start puts the bool and isShown in the same hidden state, so the comparison
// in Update begins with the two in agreement.
ENGINE_COMPONENT(UIDisplayOnTouch);

void UIDisplayOnTouch::Start() {
  isShown = false;
  if (engine::Animator* a = humanHandAnim.get()) a->SetBool("IsVisible", false);
}

void UIDisplayOnTouch::Update() {
  // Stays false without a definition, with showHumanHand off or with no touch, so each of these
  // hides a hand that was showing.
  bool visible = false;
  if (CoreDef && CoreDef->showHumanHand) {
    const engine::Input& in = world()->input();
    if (in.touchCount() > 0) {
      const engine::Touch& t = in.GetTouch(0);
      // The frame in which the touch ends already counts as hidden, yet the hand is still moved to
      // that last position.
      visible = t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
      if (engine::Animator* a = humanHandAnim.get()) {
        // world positions under a screen-space canvas are screen pixels
        engine::Transform& hand = a->transform();
        hand.SetPosition(engine::Vector3(t.position.x, t.position.y, hand.position().z));
      }
    }
  }
  if (visible != isShown) {
    if (engine::Animator* a = humanHandAnim.get()) a->SetBool("IsVisible", visible);
    isShown = visible;
  }
}
