// Trigger contacts: box, sphere and capsule colliders, kinematic bodies on moving objects. After
// each fixed step, OnTriggerEnter(Collider&) runs on the components of both objects (and of the
// body's object, for colliders on its children) for every overlap that began in that step.
#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class World;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{0.f};

  // World-space bounds of the shape.
  struct Bounds {
    Vector3 min{0.f}, max{0.f};
  };
  virtual Bounds ComputeBounds() const = 0;
  // The body this collider moves with (on its object or an ancestor), or null for a static one.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
  }

  // used by the physics scene
  int physicsIndex = -1;
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1.f};
  Bounds ComputeBounds() const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("size", size);
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Bounds ComputeBounds() const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("radius", radius);
  }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 = X, 1 = Y, 2 = Z axis
  Bounds ComputeBounds() const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
  }
};

// Marks an object that moves by itself (the player); kinematic: moved by code, not simulated.
class Rigidbody : public Component {
 public:
  bool isKinematic = true;
  bool useGravity = false;
  template <class V> void VisitFields(V& v) {
    v("isKinematic", isKinematic);
    v("useGravity", useGravity);
  }
  void OnEnable() override;
  void OnDisable() override;
};

class PhysicsScene {
 public:
  explicit PhysicsScene(World& world);
  ~PhysicsScene();
  void Register(Collider* c);
  void Unregister(Collider* c);
  void BodyChanged(GameObject& go);  // a body was added or removed on this object
  void ForgetTransform(Transform* t);
  // Detects the overlaps that began since the last step and dispatches OnTriggerEnter.
  void Step();
  size_t colliderCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
};

}  // namespace engine
