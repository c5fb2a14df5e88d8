#include "game/player/CamController.h"

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/track/TrackTriggers.h"

ENGINE_COMPONENT(CamController);

void CamController::Setup(engine::Transform* target, engine::Transform* rotation) {
  followTarget = target;
  followTargetRotation = rotation;
  if (target) transform().SetPosition(target->position());
  if (rotation) transform().SetForward(rotation->forward());
  NormalPlay();
}

void CamController::SetParams(bool running, bool guessing, bool endScreen) {
  if (!anim) return;
  anim->SetBool("IsRunning", running);
  anim->SetBool("IsGuessing", guessing);
  anim->SetBool("IsEndScreen", endScreen);
  anim->SetBool("IsOnTrack", false);
}

void CamController::NormalPlay() { SetParams(true, false, false); }
void CamController::StartGuess() { SetParams(false, true, false); }
void CamController::EndScreen() { SetParams(false, false, true); }

void CamController::PlayAnim(AnimBoolTrigger* animTrigger) {
  if (animTrigger && anim) animTrigger->Play(anim.get());
}

void CamController::FixedUpdate() {
  engine::Transform* target = followTarget.get();
  if (!target) return;
  // unscaled: the rig keeps framing while the game's time scale is 0
  const float dt = engine::CurrentWorld().time().unscaledDeltaTime;
  engine::Transform& t = transform();
  // the turn is worked out before the move: a move leaves the rotation as it is, and the rig's
  // world place is then worked out once a step instead of twice
  engine::Transform* look = followTargetRotation.get();
  const engine::Vector3 f = look ? engine::MoveTowards(t.forward(), look->forward(), rotationSpeed * dt) : engine::Vector3(0.f);
  t.SetPosition(engine::SmoothDamp(t.position(), target->position(), posVelocity, smoothTime, MAX_FOLLOW_SPEED, dt));
  // a forward vector passing through zero (a half turn) has no direction: keep the last one
  if (look && engine::SqrMagnitude(f) > engine::kEpsilon * engine::kEpsilon) t.SetForward(f);
}
