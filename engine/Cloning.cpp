// Cloning: Instantiate copies an object's whole hierarchy with every component, references inside
// it remapped to the copy (through each field's copy, from VisitFields), and brings it to life.
#include <stdexcept>
#include <typeinfo>

#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- cloning

GameObject* World::CloneTree(const GameObject& src) {
  auto* go = NewGameObject();
  go->name = src.name;
  RegisterObject(go);
  go->transform_.gameObject_ = go;
  go->transform_.type_ = src.transform_.type_;
  RegisterObject(&go->transform_);
  // Stays out of the scene until BringToLife, which detached clones do not reach.
  go->inScene_ = false;
  go->activeSelf_ = src.activeSelf_;
  go->transform_.localPosition_ = src.transform_.localPosition_;
  go->transform_.localRotation_ = src.transform_.localRotation_;
  go->transform_.localScale_ = src.transform_.localScale_;
  go->transform_.LinearChanged();
  // Marks the source with its copy, so that copying fields later can redirect references inside
  // the tree. InstantiateAt clears these marks.
  src.cloneTarget_ = go;
  src.transform_.cloneTarget_ = &go->transform_;
  cloneSources_.push_back(&src);
  try {
    go->components_.reserve(src.components_.size());
    for (auto& c : src.components_) {
      const TypeInfo& t = *c->type_;
      // A component without a factory fails the whole clone instead of being dropped silently.
      if (!t.createComponent) {
        const Component& part = *c;
        throw AuthoringError("cannot clone " + src.name + ": its component " + UnregisteredTypeName(typeid(part)) +
                             " has no factory to copy it with");
      }
      auto nc = t.createComponent();
      Component* raw = nc.get();
      raw->gameObject_ = go;
      raw->type_ = &t;
      raw->enabled_ = c->enabled_;
      RegisterObject(raw);
      go->components_.push_back(std::move(nc));
      go->AddRoles(raw);
      c->cloneTarget_ = raw;
      cloneComponents_.emplace_back(c.get(), raw);
    }
    go->transform_.children_.reserve(src.transform_.children_.size());
    for (Transform* ch : src.transform_.children_) {
      GameObject* cc = CloneTree(ch->gameObject());
      // Linked only after the child's own CloneTree has returned. A child that throws has already
      // deleted its part, so the handler below does not meet it again.
      cc->transform_.parent_ = &go->transform_;
      go->transform_.children_.push_back(&cc->transform_);
    }
  } catch (...) {
    DeleteTree(go);  // with the children cloned so far
    throw;
  }
  return go;
}

void SettleActive(GameObject& g, bool parentActive) {
  // A group is active only if it and all its ancestors are: an inactive parent turns the whole
  // subtree off, whatever each activeSelf says.
  g.activeInHierarchy_ = g.activeSelf() && parentActive;
  for (Transform* c : g.transform().children()) SettleActive(c->gameObject(), g.activeInHierarchy_);
}

void World::SettleActiveTree(GameObject& g) {
  BodyLinksChanged();
  Transform* p = g.transform_.parent_;
  // A root counts as having an active parent.
  SettleActive(g, p ? p->gameObject().activeInHierarchy_ : true);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  return InstantiateAt(original, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, const Vector3& position,
                               const Quaternion& rotation) {
  return InstantiateAt(original, parent, &position, &rotation);
}

GameObject* World::CreateDetached(std::string name) {
  auto* go = NewGameObject();
  go->name = std::move(name);
  RegisterObject(go);
  go->transform_.gameObject_ = go;
  go->transform_.type_ = &TypeOf<Transform>();
  RegisterObject(&go->transform_);
  go->inScene_ = false;
  return go;
}

GameObject* World::CloneDetached(const GameObject& original) {
  return InstantiateAt(original, nullptr, nullptr, nullptr, true);
}

GameObject* World::InstantiateAt(const GameObject& original, Transform* parent, const Vector3* position,
                                 const Quaternion* rotation, bool detached) {
  cloneComponents_.clear();
  cloneSources_.clear();
  // Must run on success and on failure: a mark left behind would make a later clone redirect
  // references to this one's objects.
  auto forget = [this] {
    for (auto& [s, d] : cloneComponents_) s->cloneTarget_ = nullptr;
    for (const GameObject* g : cloneSources_) {
      g->cloneTarget_ = nullptr;
      g->transform_.cloneTarget_ = nullptr;
    }
    cloneComponents_.clear();
    cloneSources_.clear();
  };
  GameObject* clone = nullptr;
  try {
    clone = CloneTree(original);
    CloneContext ctx;
    // Fields are copied only once the whole tree exists, so a reference to a later sibling or a
    // deeper child finds its copy too.
    for (auto& [s, d] : cloneComponents_) CopyFields(s->type_->fields, d, s, ctx);
  } catch (...) {
    forget();
    // clone is still null if CloneTree threw, as it has then cleaned up after itself; this covers
    // a failure while copying fields.
    if (clone) DeleteTree(clone);
    throw;
  }
  // Done before BringToLife, so that a clone started from there can use the shared lists again.
  forget();
  if (parent) {
    clone->transform_.parent_ = parent;
    parent->children_.push_back(&clone->transform_);
    SettleActive(*clone, parent->gameObject().activeInHierarchy_);
  } else {
    SettleActive(*clone, true);
  }
  clone->transform_.MarkDirty();
  // Set after the parent link and before the clone comes to life, so components start at the
  // requested pose. Position and rotation are given together or not at all.
  if (position) clone->transform_.SetPositionAndRotation(*position, *rotation);
  if (detached) return clone;
  if (!parent) {
    AddRoot(clone);
    BringToLife(*clone);
  } else if (parent->gameObject().inScene_) {
    BringToLife(*clone);
  }
  return clone;
}

}  // namespace engine
