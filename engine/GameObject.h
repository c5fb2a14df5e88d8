// A node of a world: name, own active flag, active-in-hierarchy, one transform and ordered
// components. Objects built from templates sit outside the scene until they are cloned into it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  std::string name;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  // Own flag and every ancestor's; also meaningful for template objects outside the scene.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool isInScene() const { return inScene_; }
  // True while lifecycle hooks run for it: in the scene and active in hierarchy.
  bool isLive() const { return inScene_ && activeInHierarchy_; }

  template <class T> T* AddComponent();
  Component* AddComponent(const TypeInfo& type);
  template <class T> T* GetComponent() const;
  template <class T> void GetComponents(std::vector<T*>& out) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  // Depth-first, this object first; inactive objects (and their subtrees) skipped unless asked.
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> v;
    GetComponentsInChildren(v, includeInactive);
    return v;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The colliders and bodies among the components, in component order: the physics step reads
  // them on every move without looking at the other components.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }

 private:
  friend class World;
  friend class Transform;
  friend void SettleActive(GameObject& g, bool parentActive);
  GameObject() = default;
  Component* AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
  void AddRoles(Component* c);
  void RemoveRoles(Component* c);

  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool inScene_ = false;
};

// ---- template definitions ----

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
  return static_cast<T*>(AttachComponent(std::make_unique<T>(), TypeOf<T>()));
}

// A class with a role (engine/Type.h) is found by its bit, without a cast through the type tree.
template <class T>
T* GameObject::GetComponent() const {
  if constexpr (std::is_same_v<T, Transform>) {
    return const_cast<Transform*>(&transform_);
  } else if constexpr (RoleOf<T>() != 0 && std::is_base_of_v<Component, T>) {
    for (auto& c : components_)
      if (c->type().roles & RoleOf<T>()) return static_cast<T*>(c.get());
    return nullptr;
  } else {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  if constexpr (std::is_same_v<T, Transform>) {
    out.push_back(const_cast<Transform*>(&transform_));
  } else if constexpr (RoleOf<T>() != 0 && std::is_base_of_v<Component, T>) {
    for (auto& c : components_)
      if (c->type().roles & RoleOf<T>()) out.push_back(static_cast<T*>(c.get()));
  } else {
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy()) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (Transform* ch : transform_.children())
    if (T* c = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
  return gameObject_->GetComponentsInChildren<T>(inc);
}

}  // namespace engine
