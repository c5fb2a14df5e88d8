// The flight of a moving element.
#include "toolkit/ui/UIMoveToTarget.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"

namespace Nerak::Toolkit::UI {

// Runs a flight as a coroutine: it waits out the frame and the delay, fixes the start and the
// distance once, then places the element from the two curves each frame. At the end it raises
// onMoveDone, calls the one-time listener and may release the element, in that order.
ENGINE_COMPONENT(UIMoveToTarget);

void UIMoveToTarget::OnEnable() { StartRoutine(MoveAnim()); }

void UIMoveToTarget::Start() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (autoStart) StartMove();
}

void UIMoveToTarget::OnDisable() {
  doneListener_ = nullptr;
  doneCall_ = nullptr;
}

void UIMoveToTarget::StartMove() { StartRoutine(MoveAnim()); }

engine::RectTransform* UIMoveToTarget::Moved() {
  // a flight started when the element is enabled can get here before its first frame
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
  return rectTransform.get();
}

engine::Routine UIMoveToTarget::MoveAnim() {
  co_await engine::WaitEndOfFrame{};
  co_await engine::WaitSeconds{initialDelay};
  float remaining = animDuration;
  engine::RectTransform* moved = Moved();
  // Read after the delay, so a position set during the wait is the one the flight starts from.
  const engine::Vector2 start = moved ? moved->anchoredPosition() : engine::Vector2(0.f);
  engine::Vector2 delta(0.f);
  if (const engine::RectTransform* to = target.get()) {
    const engine::Vector3 end = to->transform().localPosition();
    delta = engine::Vector2(end.x, end.y) - start;
  }
  // A duration of 0 skips the loop, and with it the division, and goes straight to the arrival
  // events.
  while (remaining > 0.f) {
    remaining -= world()->time().deltaTime;
    const float t = 1.f - remaining / animDuration;  // a little over 1 on the last step
    if ((moved = Moved()))
      moved->SetAnchoredPosition(
          engine::Vector2(start.x + xCurve.Evaluate(t) * delta.x, start.y + yCurve.Evaluate(t) * delta.y));
    co_await engine::WaitEndOfFrame{};
  }
  onMoveDone.Invoke();
  if (doneCall_) {
    auto call = doneCall_;
    engine::Ref<engine::Component> listener = doneListener_;
    // Cleared before the call, so a listener that registers again from its callback is not wiped
    // out.
    doneCall_ = nullptr;
    doneListener_ = nullptr;
    if (engine::Component* l = listener.get()) call(*l);
  }
  // Comes last, so the event and the listener run before the element goes back to the pool.
  if (destroyOnEnd) Pooling::PoolsManager::ReleaseObject(&gameObject());
}

}  // namespace Nerak::Toolkit::UI
