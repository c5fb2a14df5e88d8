// Obstacles and decorations that move back and forth between their start and an offset (shaped by
// a curve, after an optional delay, once or forever) and spin by an angle per cycle; started on
// their first frame or by a trigger the player reaches. Runs in the fixed step.
#pragma once
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "game/core/CoreBehaviour.h"

namespace engine { class GameObject; }
class TriggerMovingPlatforme;

class MovingPlatforme : public CoreBehaviour {
 public:
  // ---- authored ----
  float moveDuration = 0.f;  // start to end; 0 or less: no movement
  engine::Vector3 moveDelta{0.f};
  // progress along the movement; a straight line unless authored
  engine::AnimationCurve moveCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  float moveRotationDuration = 0.f;  // one rotation cycle; 0 or less: no rotation
  engine::Vector3 rotationDelta{0.f};  // Euler degrees per rotation cycle
  bool local = false;  // positions and rotations in the parent's space (true) or in world space
  float delayBeforeStart = 0.f;
  engine::Ref<TriggerMovingPlatforme> triggerMoving;  // set: wait for that trigger
  bool pingpong = false;
  bool oneLoop = false;

  // ---- run time ----
  engine::Vector3 p1{0.f}, P2{0.f};
  engine::Quaternion r1{1.f, 0.f, 0.f, 0.f};
  engine::Vector3 rotationSpeed{0.f};  // degrees per second
  bool inverseRot = false;
  float currentTimeDelay = 0.f;
  float currentTimeMove = 0.f;
  float currentTimeMoveRotation = 0.f;
  float currentTimeMoveRotationPingPong = 0.f;
  bool isInit = false;
  engine::Vector3 startPos{0.f};
  engine::Quaternion startRot{1.f, 0.f, 0.f, 0.f};
  float ratio = 0.f;
  bool needRotate = false;  // the flip at the turn-around of a ping-pong cycle is still due
  bool curR = false;        // which direction the next flip selects

  bool Started() const { return started_; }
  bool needInverseRot() const { return inverseRot; }
  const engine::Vector3& curLookDir() const { return curLookDir_; }
  const engine::Vector3& curLookDir1() const { return curLookDir1_; }
  const engine::Vector3& curLookDir2() const { return curLookDir2_; }

  // Starting fixes the start pose at the first activation only; stopping freezes where it is.
  void Activate(bool active);
  // Like Activate, except that a platform waiting for a trigger is not started by it.
  void ActivatePlateforme(bool active);
  void ResetMovingPlatform();
  engine::Vector3 GetGlobalPosition(const engine::Vector3& p) const;
  engine::Quaternion GetGlobalRotation(const engine::Quaternion& r) const;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("moveDuration", moveDuration);
    v("moveDelta", moveDelta);
    v("moveCurve", moveCurve);
    v("moveRotationDuration", moveRotationDuration);
    v("rotationDelta", rotationDelta);
    v("local", local);
    v("delayBeforeStart", delayBeforeStart);
    v("triggerMoving", triggerMoving);
    v("pingpong", pingpong);
    v("oneLoop", oneLoop);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Activate", &MovingPlatforme::Activate);
    c("ActivatePlateforme", &MovingPlatforme::ActivatePlateforme);
    c("ResetMovingPlatform", &MovingPlatforme::ResetMovingPlatform);
  }

 private:
  engine::Vector3 Position() const;
  void SetPosition(const engine::Vector3& p);
  engine::Quaternion Rotation() const;
  void SetRotation(const engine::Quaternion& r);
  void Flip();

  bool started_ = false;
  // The last turn worked out and what it was worked out from: a platform turns by the same
  // angles at every fixed step of a leg.
  bool turnKnown_ = false;
  engine::Vector3 turnAngles_{0.f};
  engine::Quaternion turn_{1.f, 0.f, 0.f, 0.f};
  engine::Vector3 curLookDir_{0.f}, curLookDir1_{0.f}, curLookDir2_{0.f};
};

// Starts the platforms waiting for it and hides a list of objects, when the player reaches it.
class TriggerMovingPlatforme : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> _ListObjectToDisable;
  std::vector<engine::Ref<MovingPlatforme>> _ListPlatforme;  // registered by Init

  void Init(MovingPlatforme* platform);
  void ActiveObstacle();

  template <class V> void VisitFields(V& v) { v("_ListObjectToDisable", _ListObjectToDisable); }
  template <class C> static void VisitCalls(C& c) { c("ActiveObstacle", &TriggerMovingPlatforme::ActiveObstacle); }
};

// On the object whose contacts fire the platform triggers (the player).
class TriggerMovingPlatformeHandler : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
  template <class V> void VisitFields(V&) {}
};
