// A hand drawn over the finger while it touches the screen, for screen recordings: shown only
// when the game definition's showHumanHand is set. The hand's animator gets the bool "IsVisible"
// whenever the hand should appear or go.
//
//   {"type": "UIDisplayOnTouch", "CoreDef": {"asset": "defs/core.json"}, "humanHandAnim": {"ref": "Overlay/Hand"}}
#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Object.h"

class CoreDef;
namespace engine {
class Animator;
}

class UIDisplayOnTouch : public engine::Component {
 public:
  std::shared_ptr<const ::CoreDef> CoreDef;    // the game definition
  engine::Ref<engine::Animator> humanHandAnim;  // on the hand picture
  bool isShown = false;

  void Start() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("CoreDef", CoreDef);
    v("humanHandAnim", humanHandAnim);
  }
};
