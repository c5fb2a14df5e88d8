// Flies an interface element to a target rectangle along two authored curves (the share of the
// distance covered on x and on y at each moment of the flight; different curves bend the path),
// then raises onMoveDone and, when asked, gives the element back to its pool. The coins that fly
// to the coin display are these.
//
//   {"type": "UIMoveToTarget", "animDuration": 0.6, "autoStart": false, "destroyOnEnd": true,
//    "xCurve": [[0, 0, 0, 2], [1, 1, 2, 0]], "yCurve": [[0, 0, 0, 0], [1, 1, 3, 0]]}
#pragma once
#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "toolkit/services/PoolsManager.h"

namespace engine {
class RectTransform;
}

namespace Nerak::Toolkit::UI {

class UIMoveToTarget : public engine::Component, public Pooling::PooledObjectListener {
 public:
  engine::Ref<engine::RectTransform> rectTransform;  // its own, from the first frame
  engine::Ref<engine::RectTransform> target;
  float initialDelay = 0.f;  // seconds of game time before the flight
  float animDuration = 0.f;  // seconds
  engine::AnimationCurve xCurve;
  engine::AnimationCurve yCurve;
  bool autoStart = true;      // fly on the first frame
  bool destroyOnEnd = false;  // back to the pool on arrival
  engine::Event<> onMoveDone;

  // Starts a flight. Every start runs on its own, side by side with flights already under way;
  // they all stop when the element is deactivated (the first one to release it ends the others).
  void StartMove();
  engine::Routine MoveAnim();

  // Calls Fn on `listener` once, when the flight under way reaches its end; forgotten when the
  // element is deactivated first. A pooled element is launched by many callers in turn, and each
  // must hear about its own flight only, without leaving a listener behind.
  template <auto Fn, class T>
  void CallOnceWhenDone(T* listener) {
    doneListener_ = listener;
    doneCall_ = [](engine::Component& c) { (static_cast<T&>(c).*Fn)(); };
  }

  void OnRelease() override {}
  void OnReset() override {}

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("rectTransform", rectTransform);
    v("target", target);
    v("initialDelay", initialDelay);
    v("animDuration", animDuration);
    v("xCurve", xCurve);
    v("yCurve", yCurve);
    v("autoStart", autoStart);
    v("destroyOnEnd", destroyOnEnd);
    v("onMoveDone", onMoveDone);
  }
  template <class C> static void VisitCalls(C& c) { c("StartMove", &UIMoveToTarget::StartMove); }

 private:
  engine::RectTransform* Moved();
  engine::Ref<engine::Component> doneListener_;
  void (*doneCall_)(engine::Component&) = nullptr;
};

}  // namespace Nerak::Toolkit::UI
