// Walking, facing and mirroring props.
#include "game/track/TrackProps.h"

#include <cstring>

#include "engine/Animator.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/track/MovingPlatforme.h"

// Adjusts props to motion and mirroring decided elsewhere. PlayAnim stores two facings in Start,
// and its Update applies the platform's direction or rotation phase to the animator when an input
// has changed. RotateToDirection turns by its own displacement, and FixedWorldScale corrects its
// scale once.
void PlayAnim::Start() {
  engine::Animator* a = anim.get();
  if (!a) {
    engine::log::ErrorWith(&gameObject(), "PlayAnim on " + gameObject().name + " has no anim; set its animator");
    return;
  }
  a->SetFloat("Speed", animWalkSpeed);
  startRot = a->transform().localEulerAngles();
  // A start yaw of 30 gives (0, 210, 0); pitch and roll are dropped.
  inverseStartRot = engine::Vector3(0.f, startRot.y + 180.f, 0.f);
  movingPlatforme = GetComponentInChildren<MovingPlatforme>();
}

void PlayAnim::Update() {
  MovingPlatforme* p = movingPlatforme.get();
  engine::Animator* a = anim.get();
  if (!p || !a) return;
  engine::Transform& t = a->transform();
  Facing now;
  now.valid = true;
  now.target = &t;
  now.parent = t.parent();
  if (now.parent) now.parentRotation = now.parent->rotation();
  now.lookDir = p->curLookDir();
  now.look = p->moveDuration > 0.f;
  now.turn = p->moveRotationDuration > 0.f;
  now.inverse = p->needInverseRot();
  now.turnTo = now.inverse ? inverseStartRot : startRot;
  now.rotation = t.localRotation();
  // The animator's present rotation is part of the comparison, so a turn made by other code also
  // causes the facing to be written again.
  const Facing& was = facing_;
  if (was.valid && was.target == now.target && was.parent == now.parent && was.look == now.look &&
      was.turn == now.turn && was.inverse == now.inverse &&
      std::memcmp(&was.rotation, &now.rotation, sizeof now.rotation) == 0 &&
      std::memcmp(&was.parentRotation, &now.parentRotation, sizeof now.parentRotation) == 0 &&
      std::memcmp(&was.lookDir, &now.lookDir, sizeof now.lookDir) == 0 &&
      std::memcmp(&was.turnTo, &now.turnTo, sizeof now.turnTo) == 0)
    return;
  if (now.look) t.SetForward(engine::SafeNormalize(now.lookDir));
  // Runs second, so when the platform both moves and rotates, these local angles replace the
  // travel direction.
  if (now.turn) t.SetLocalEulerAngles(now.turnTo);
  // Read back after the writes, so that an unchanged next frame matches and returns early.
  now.rotation = t.localRotation();
  facing_ = now;
}

void RotateToDirection::Start() { lastPos = transform().position(); }

void RotateToDirection::FixedUpdate() {
  engine::Transform& t = transform();
  engine::Vector3 d = t.position() - lastPos;
  if (engine::SqrMagnitude(d) < 0.01f) return;  // slow movement accumulates until it exceeds 0.1
  float dt = world()->time().deltaTime;
  // With 0.1 and a step of 0.02, each turn covers 0.2 of the remaining angle.
  float factor = timeToRotate > 0.f ? (1.f / timeToRotate) * dt : 1.f;
  t.SetRotation(engine::Nlerp(t.rotation(), engine::LookRotation(d), engine::Clamp01(factor)));
  lastPos = t.position();
}

void FixedWorldScale::Start() {
  engine::Transform& t = transform();
  // Parent -1 and local 1 give world -1; local then becomes -1 and world 1.
  if (t.lossyScale().x < 0.f) {
    engine::Vector3 s = t.localScale();
    s.x = -s.x;
    t.SetLocalScale(s);
  }
}

ENGINE_COMPONENT(PlayAnim);
ENGINE_COMPONENT(RotateToDirection);
ENGINE_COMPONENT(FixedWorldScale);
