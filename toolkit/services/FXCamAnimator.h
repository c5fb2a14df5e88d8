// On the main camera: receives the camera triggers of the effects (shakes and the like).
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animator;
}

namespace Nerak::Toolkit {

class FXCamAnimator : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;

  void Trigger(const std::string& trigger);

  template <class V> void VisitFields(V& v) { v("animator", animator); }
  template <class C> static void VisitCalls(C& c) { c("Trigger", &FXCamAnimator::Trigger); }
};

}  // namespace Nerak::Toolkit
