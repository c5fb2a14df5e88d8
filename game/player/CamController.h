// The camera rig: follows the player's steered point smoothly and turns towards its look direction;
// the framing for running, guessing and the end screen comes from the rig's animator.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Camera;
class Transform;
}  // namespace engine
class AnimBoolTrigger;

class CamController : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  float smoothTime = 0.2f;
  // Largest change per second of the forward vector.
  float rotationSpeed = 100.f;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::Transform> followTarget;
  engine::Ref<engine::Transform> followTargetRotation;
  engine::Vector3 posVelocity{0.f};

  static constexpr float MAX_FOLLOW_SPEED = 1000.f;

  void Setup(engine::Transform* followTarget, engine::Transform* followRotation);
  void NormalPlay();
  void StartGuess();
  void EndScreen();
  void PlayAnim(AnimBoolTrigger* animTrigger);

  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) {
    v("cam", cam);
    v("smoothTime", smoothTime);
    v("rotationSpeed", rotationSpeed);
    v("anim", anim);
  }
  template <class C> static void VisitCalls(C& c) {
    c("NormalPlay", &CamController::NormalPlay);
    c("StartGuess", &CamController::StartGuess);
    c("EndScreen", &CamController::EndScreen);
  }

 private:
  void SetParams(bool running, bool guessing, bool endScreen);
};
