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

// A collider's shape in world space: an oriented box, or a sphere swept along a segment (a sphere
// is a capsule whose segment has no length).
struct ColliderShape {
  enum class Kind { Box, Round };
  Kind kind = Kind::Round;
  Vector3 center{0.f};
  Vector3 axes[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};  // box: unit axes
  Vector3 halfExtents{0.f};                                                 // box: along axes
  Vector3 p0{0.f}, p1{0.f};                                                 // round: segment
  float radius = 0.f;                                                       // round
  // round: p0 and p1 are center -/+ reach, else both are center; kept so that a shape carried
  // by a translation is placed exactly as WorldShape would place it there
  bool segment = false;
  Vector3 reach{0.f};

  // The same shape with its center at `c` (the transform moved without turning or scaling).
  void MoveTo(const Vector3& c) {
    center = c;
    if (kind == Kind::Box) return;
    p0 = segment ? c - reach : c;
    p1 = segment ? c + reach : c;
  }
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vector3 center{0.f};

  // World-space bounds of the shape.
  struct Bounds {
    Vector3 min{0.f}, max{0.f};
  };
  virtual Bounds ComputeBounds() const;
  // The shape placed by the object's transform (with its lossy, possibly mirrored, scale).
  virtual ColliderShape WorldShape() const = 0;
  // The fields WorldShape reads besides the transform, as raw values: the same values under the
  // same world matrix give the same shape. Returns how many of `out` it wrote (at most 8).
  virtual int ShapeFields(float out[8]) const;
  // The body this collider moves with (on its object or an ancestor), or null for a static one.
  Rigidbody* attachedRigidbody() const;
  // Tells the physics scene that a field of the shape changed without the object moving.
  void ShapeChanged();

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
  ColliderShape WorldShape() const override;
  int ShapeFields(float out[8]) const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("size", size);
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape WorldShape() const override;
  int ShapeFields(float out[8]) const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("radius", radius);
  }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;  // 0 = X, 1 = Y, 2 = Z axis (other values count as Y)
  ColliderShape WorldShape() const override;
  int ShapeFields(float out[8]) const override;
  template <class V> void VisitFields(V& v) {
    Collider::VisitFields(v);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
  }
};

// Marks an object that moves by itself (the player); kinematic: moved by code, not simulated, so
// isKinematic and useGravity are kept for authored data but no body is ever pushed or pulled.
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

// Overlap test of two shapes (touching counts).
bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b);
Collider::Bounds BoundsOf(const ColliderShape& s);

class PhysicsScene {
 public:
  explicit PhysicsScene(World& world);
  ~PhysicsScene();
  PhysicsScene(const PhysicsScene&) = delete;
  PhysicsScene& operator=(const PhysicsScene&) = delete;

  void Register(Collider* c);
  void Unregister(Collider* c);
  void BodyChanged(GameObject& go);  // a body was added or removed on this object
  void BodyRemoved(Rigidbody& body);  // the body is leaving (disabled, deactivated or destroyed)
  void ForgetTransform(Transform* t);
  void ShapeChanged(Collider* c);
  // Detects the overlaps that began since the last step and dispatches OnTriggerEnter.
  void Step();
  size_t colliderCount() const;

  // Overlaps that have begun and not yet ended.
  size_t overlapCount() const;
  // Shape tests run in the last step (what the broad phase let through).
  size_t narrowTestsLastStep() const;

  // Edge of the cells of the static colliders' grid, in metres (set before colliders register).
  void SetCellSize(float metres);
  float cellSize() const;

  // Moved transforms are always brought up to date at the start of each step, which is the only
  // point where contacts are looked for; the setting is kept for code that chooses it.
  bool autoSyncTransforms = false;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  World& world_;
};

}  // namespace engine
