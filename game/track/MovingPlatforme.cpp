// Platform motion, one fixed step at a time.
#include "game/track/MovingPlatforme.h"

#include <algorithm>
#include <cstring>

#include "engine/Physics.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using engine::Quaternion;
using engine::Vector3;

// The local pose is kept whatever the value of local, because ResetMovingPlatform restores it as a
// local pose.
void MovingPlatforme::Awake() {
  started_ = false;
  startPos = transform().localPosition();
  startRot = transform().localRotation();
}

// With a trigger assigned the platform only registers itself and waits for ActiveObstacle; without
// one it starts moving at once.
void MovingPlatforme::Start() {
  if (TriggerMovingPlatforme* t = triggerMoving.get())
    t->Init(this);
  else
    Activate(true);
}

Vector3 MovingPlatforme::Position() const { return local ? transform().localPosition() : transform().position(); }
void MovingPlatforme::SetPosition(const Vector3& p) {
  if (local) transform().SetLocalPosition(p);
  else transform().SetPosition(p);
}
Quaternion MovingPlatforme::Rotation() const { return local ? transform().localRotation() : transform().rotation(); }
void MovingPlatforme::SetRotation(const Quaternion& r) {
  if (local) transform().SetLocalRotation(r);
  else transform().SetRotation(r);
}

// Takes a point in the parent's space; for an object without a parent that space is already the
// world.
Vector3 MovingPlatforme::GetGlobalPosition(const Vector3& p) const {
  engine::Transform* parent = transform().parent();
  return parent ? parent->TransformPoint(p) : p;
}

Quaternion MovingPlatforme::GetGlobalRotation(const Quaternion& r) const {
  engine::Transform* parent = transform().parent();
  return parent ? parent->rotation() * r : r;
}

// Stopping leaves the movement and rotation timers alone, so a later start resumes from them. The
// start pose is captured only while isInit is false, which ResetMovingPlatform restores so that
// the next start measures afresh.
void MovingPlatforme::Activate(bool active) {
  if (!active) {
    started_ = false;
    return;
  }
  if (started_) return;
  started_ = true;
  if (!isInit) {
    isInit = true;
    p1 = Position();
    r1 = Rotation();
    currentTimeMove = 0.f;
    currentTimeMoveRotation = 0.f;
    currentTimeMoveRotationPingPong = 0.f;
    P2 = p1 + moveDelta;
    // A rotationDelta of 90 over 2 seconds gives 45 per second; a duration of zero gives no turn
    // instead of a division by zero.
    rotationSpeed = moveRotationDuration > 0.f ? rotationDelta / moveRotationDuration : Vector3(0.f);
    if (moveDuration > 0.f) {
      Vector3 lp = transform().localPosition();
      // World directions of the way out and the way back. Subtracting two transformed points
      // cancels the parent's position but keeps its rotation and scale.
      curLookDir1_ = GetGlobalPosition(lp + moveDelta) - GetGlobalPosition(lp);
      curLookDir2_ = GetGlobalPosition(lp) - GetGlobalPosition(lp + moveDelta);
    }
  }
  needRotate = true;
  curLookDir_ = curLookDir1_;
}

// A platform with a trigger ignores activation from here and leaves the start to its trigger,
// while deactivation stops both kinds.
void MovingPlatforme::ActivatePlateforme(bool active) {
  if (active) {
    if (!triggerMoving) Activate(true);
  } else {
    Activate(false);
  }
}

void MovingPlatforme::ResetMovingPlatform() {
  transform().SetLocalPositionAndRotation(startPos, startRot);
  currentTimeMove = 0.f;
  currentTimeMoveRotation = 0.f;
  currentTimeMoveRotationPingPong = 0.f;
  curR = false;
  inverseRot = false;
  isInit = false;
  started_ = false;
}

void MovingPlatforme::Flip() {
  curLookDir_ = curR ? curLookDir1_ : curLookDir2_;
  curR = !curR;
}

void MovingPlatforme::FixedUpdate() {
  if (!started_) return;
  float dt = world()->time().deltaTime;
  // The delay counts only while the platform is started, and steps spent on it advance neither
  // movement nor rotation.
  if (delayBeforeStart > 0.f && currentTimeDelay < delayBeforeStart) {
    currentTimeDelay += dt;
    return;
  }

  const float d = moveDuration;
  // A single run is over after d seconds one way or 2d there and back; from then on the position
  // is left alone.
  if (d > 0.f && !(oneLoop && currentTimeMove >= (pingpong ? 2.f * d : d))) {
    float t = currentTimeMove + dt;
    currentTimeMove = t;
    if (pingpong && !oneLoop) {
      // needRotate limits the flip at the far end to one step, since t stays above d for the whole
      // way back. With d at 2 seconds the direction flips at 2 and again at 4, where the cycle
      // restarts.
      if (t >= d && needRotate) {
        needRotate = false;
        Flip();
      }
      if (t >= 2.f * d) {
        currentTimeMove = 0.f;
        t = 0.f;
        Flip();
        needRotate = true;
      }
    } else if (!pingpong && !oneLoop) {
      if (t >= d) {
        currentTimeMove = 0.f;
        t = 0.f;
      }
    }
    // a single run ends exactly at its end pose, even when the steps do not add up to D exactly
    if (oneLoop) t = std::min(t, pingpong ? 2.f * d : d);
    // Folds time into a distance along the path: with d at 2, a t of 3 gives 1 and a ratio of 0.5
    // on the way back. One-way motion never exceeds d here, so its time passes unchanged.
    float s = engine::PingPong(t, d);
    ratio = s / d;
    SetPosition(engine::Lerp(p1, P2, moveCurve.Evaluate(ratio)));
  }

  const float r = moveRotationDuration;
  const float rotationEnd = pingpong ? 2.f * r : r;
  if (r > 0.f && !(oneLoop && currentTimeMoveRotation >= rotationEnd)) {
    // a single run turns no further than its end, like the movement above
    float step = oneLoop ? std::min(dt, rotationEnd - currentTimeMoveRotation) : dt;
    currentTimeMoveRotation += step;
    currentTimeMoveRotationPingPong += step;
    auto turnBy = [&](float seconds) {
      float sign = inverseRot ? -1.f : 1.f;
      const Vector3 angles = sign * rotationSpeed * seconds;
      // Steady steps produce the same angles, so the quaternion is rebuilt only when their bits
      // change.
      if (!turnKnown_ || std::memcmp(&angles, &turnAngles_, sizeof angles) != 0) {
        turnKnown_ = true;
        turnAngles_ = angles;
        turn_ = engine::Euler(angles);
      }
      // Each turn is added to the current rotation, about the platform's own axes, rather than
      // computed from r1.
      SetRotation(Rotation() * turn_);
    };
    bool turn = true;
    if (pingpong) {
      if (currentTimeMoveRotationPingPong >= r) {
        if (oneLoop) {
          // the part of the step past the turn-around turns back, so the run ends where it began
          float past = currentTimeMoveRotationPingPong - r;
          // With r at 1, a timer of 0.98 and a step of 0.04, past is 0.02: 0.02 seconds turn
          // forward here and, once inverseRot has changed, 0.02 turn back below. This call must
          // therefore precede the sign change.
          turnBy(step - past);
          currentTimeMoveRotationPingPong = past;
          step = past;
        } else {
          currentTimeMoveRotationPingPong = 0.f;
        }
        inverseRot = !inverseRot;
      }
    } else if (!oneLoop && currentTimeMoveRotation >= r) {
      currentTimeMoveRotation = 0.f;
      // A one-way loop snaps back to its start rotation, which also drops the rounding error
      // gathered by the added turns. The step that snaps does not turn.
      SetRotation(r1);
      turn = false;
    }
    if (turn) turnBy(step);
  }
}

void TriggerMovingPlatforme::Init(MovingPlatforme* platform) {
  if (platform) _ListPlatforme.emplace_back(platform);
}

void TriggerMovingPlatforme::ActiveObstacle() {
  // The loop runs over a copy, so a platform registering meanwhile cannot invalidate it. Platforms
  // already running ignore the call.
  std::vector<engine::Ref<MovingPlatforme>> platforms = _ListPlatforme;
  for (auto& p : platforms)
    if (MovingPlatforme* m = p.get()) m->Activate(true);
  for (auto& o : _ListObjectToDisable)
    if (engine::GameObject* g = o.get()) g->SetActive(false);
}

// The trigger is looked up from the object touched, not from the handler's own object.
void TriggerMovingPlatformeHandler::OnTriggerEnter(engine::Collider& other) {
  if (auto* t = other.gameObject().GetComponentInParent<TriggerMovingPlatforme>()) t->ActiveObstacle();
}

ENGINE_COMPONENT(MovingPlatforme);
ENGINE_COMPONENT(TriggerMovingPlatforme);
ENGINE_COMPONENT(TriggerMovingPlatformeHandler);
