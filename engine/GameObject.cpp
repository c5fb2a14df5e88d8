// Objects: their components (attached, with the colliders and bodies among them listed apart) and
// their own active flag.
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Content.h"
#include "engine/Physics.h"
#include "engine/World.h"

namespace engine {

// The object stays where it is on the heap when the list takes ownership, so `raw` remains valid.
// The back link and type must be set first, because AddRoles reads type_. Enable comes last, and
// only for a live object, so that by then the component is registered and listed.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  raw->type_ = &type;
  world()->RegisterObject(raw);
  components_.push_back(std::move(c));
  AddRoles(raw);
  if (isLive()) world()->Enable(*raw);
  return raw;
}

void GameObject::AddRoles(Component* c) {
  uint32_t roles = c->type_->roles;
  if (roles & kRoleCollider) colliders_.push_back(static_cast<Collider*>(c));
  if (roles & kRoleBody) {
    bodies_.push_back(static_cast<Rigidbody*>(c));
    world()->BodyLinksChanged();
  }
}

void GameObject::RemoveRoles(Component* c) {
  uint32_t roles = c->type_->roles;
  if (roles & kRoleCollider) std::erase(colliders_, static_cast<Collider*>(c));
  if (roles & kRoleBody) {
    std::erase(bodies_, static_cast<Rigidbody*>(c));
    world()->BodyLinksChanged();
  }
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.createComponent)
    throw AuthoringError(type.isComponent ? "cannot add a component of type " + UnregisteredTypeName(type.type)
                                          : "type " + type.name + " is not a component");
  return AttachComponent(type.createComponent(), type);
}

// The own flag is kept even when it changes nothing in effect: activating a child of an inactive
// parent stores true, but `now` stays false and the world isn't told. Only a change of the
// combined state reaches ActivationChanged, and activeInHierarchy_ isn't written here.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = transform_.parent_ ? transform_.parent_->gameObject().activeInHierarchy_ : true;
  bool now = active && parentActive;
  if (now == activeInHierarchy_) return;
  world()->ActivationChanged(*this, now);
}

}  // namespace engine
