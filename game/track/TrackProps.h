// Props placed in sections: walking characters, objects that face where they move, and objects
// that undo the mirroring of their section.
#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine { class Animator; }
class MovingPlatforme;

// Makes an animated character walk, and face the way its platform moves.
class PlayAnim : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  float animWalkSpeed = 9.f;  // the float parameter "Speed"
  engine::Vector3 inverseStartRot{0.f};  // facing while the platform's rotation runs backwards
  engine::Vector3 startRot{0.f};
  engine::Ref<MovingPlatforme> movingPlatforme;  // found on the first frame, on this object or below

  void Start() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("anim", anim);
    v("animWalkSpeed", animWalkSpeed);
  }

 private:
  // What the last facing was worked out from (the world-space facing reads only the parent's world
  // rotation, not where the platform has carried it), and the rotation it left: the same again
  // would write the same rotation (a platform keeps its direction for a whole leg).
  struct Facing {
    bool valid = false;
    const engine::Transform* target = nullptr;
    const engine::Transform* parent = nullptr;
    engine::Quaternion parentRotation{1.f, 0.f, 0.f, 0.f};
    engine::Quaternion rotation{1.f, 0.f, 0.f, 0.f};
    engine::Vector3 lookDir{0.f};
    bool look = false, turn = false, inverse = false;
    engine::Vector3 turnTo{0.f};
  } facing_;
};

// Turns an object towards the direction in which it has moved (once it has moved at least 0.1).
class RotateToDirection : public engine::Component {
 public:
  float timeToRotate = 0.1f;
  engine::Vector3 lastPos{0.f};

  void Start() override;
  void FixedUpdate() override;

  template <class V> void VisitFields(V& v) { v("timeToRotate", timeToRotate); }
};

// In a mirrored section, mirrors itself back (texts and characters must not read backwards).
class FixedWorldScale : public engine::Component {
 public:
  void Start() override;
  template <class V> void VisitFields(V&) {}
};
