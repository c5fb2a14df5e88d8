// Trigger detection (placeholder until the broad phase lands: no contacts are reported).
#include "engine/Physics.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

struct PhysicsScene::Impl {
  std::vector<Collider*> colliders;
};

PhysicsScene::PhysicsScene(World& world) : impl_(std::make_unique<Impl>()), world_(world) {}
PhysicsScene::~PhysicsScene() = default;
void PhysicsScene::Register(Collider* c) { impl_->colliders.push_back(c); }
void PhysicsScene::Unregister(Collider* c) {
  auto& v = impl_->colliders;
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}
void PhysicsScene::BodyChanged(GameObject&) {}
void PhysicsScene::ForgetTransform(Transform*) {}
void PhysicsScene::Step() {}
size_t PhysicsScene::colliderCount() const { return impl_->colliders.size(); }

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(true); }
void Collider::OnEnable() { world()->physics().Register(this); }
void Collider::OnDisable() { world()->physics().Unregister(this); }
void Rigidbody::OnEnable() { world()->physics().BodyChanged(gameObject()); }
void Rigidbody::OnDisable() { world()->physics().BodyChanged(gameObject()); }

Collider::Bounds BoxCollider::ComputeBounds() const { return {}; }
Collider::Bounds SphereCollider::ComputeBounds() const { return {}; }
Collider::Bounds CapsuleCollider::ComputeBounds() const { return {}; }

ENGINE_COMPONENT(BoxCollider);
ENGINE_COMPONENT(SphereCollider);
ENGINE_COMPONENT(CapsuleCollider);
ENGINE_COMPONENT(Rigidbody);

}  // namespace engine
