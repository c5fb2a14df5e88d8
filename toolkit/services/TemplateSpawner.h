// Spawners that keep one clone of their template as their child, cloned through the pools; and the
// recursive spawning that fills every spawner below an object, at once or one after another.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "toolkit/services/PoolsManager.h"

namespace Nerak::Toolkit {

class TemplateSpawner;

template <class T>
class GenericTemplateSpawner : public engine::Component, public Pooling::PooledObjectListener {
 public:
  engine::Ref<T> template_;  // none: the spawner does nothing
  bool spawnOnAwake = true;

  T* instance() const { return instance_.get(); }

  void Awake() override {
    if (spawnOnAwake) Spawn();
  }

  // Cleans, then clones the template under this transform, reset to identity, and activates it.
  void Spawn() {
    T* t = template_.get();
    if (!t) return;
    RecursiveClean();
    T* spawned = Pooling::PoolsManager::InstantiateTemplate(t, &transform(), engine::Vector3(0.f),
                                                            engine::Quaternion(0.f, 0.f, 0.f, 0.f), false);
    instance_ = spawned;
    if (!spawned) return;
    engine::Transform& it = spawned->transform();
    it.SetLocalPosition(engine::Vector3(0.f));
    it.SetLocalRotation(engine::QuatIdentity());
    it.SetLocalScale(engine::Vector3(1.f));
    it.gameObject().SetActive(true);
    OnSpawned();
  }

  // Gives back what this spawner and every spawner of the same kind below it has spawned.
  void RecursiveClean() {
    std::vector<GenericTemplateSpawner<T>*> found = GetComponentsInChildren<GenericTemplateSpawner<T>>();
    std::vector<engine::Ref<GenericTemplateSpawner<T>>> nested;
    nested.reserve(found.size());
    for (auto* s : found)
      if (s != this) nested.emplace_back(s);
    for (auto& h : nested)
      if (auto* s = h.get()) s->RecursiveClean();
    if (!template_) return;
    if (T* inst = instance_.get(); inst && inst->transform().parent() == &transform()) {
      Pooling::PoolsManager::ReleaseObject(&inst->gameObject());
      instance_ = nullptr;
    }
    std::vector<engine::Ref<engine::GameObject>> children;
    children.reserve(transform().childCount());
    for (engine::Transform* c : transform().children()) children.emplace_back(&c->gameObject());
    for (auto& h : children)
      if (engine::GameObject* g = h.get(); g && g->transform().parent() == &transform())
        Pooling::PoolsManager::ReleaseObject(g);
  }

  // Spawns the TemplateSpawner on `root`, then every TemplateSpawner below it, at once.
  static void RecursiveSpawn(engine::GameObject* root);
  void RecursiveSpawn() { RecursiveSpawn(&gameObject()); }
  // The same as a timed routine on this component, `delay` seconds of game time before each further spawner.
  void RecursiveSpawnWithDelay(float delay) { StartRoutine(RecursiveSpawnWithDelayRoutine(delay)); }
  engine::Routine RecursiveSpawnWithDelayRoutine(float delay);

  void OnRelease() override { RecursiveClean(); }
  void OnReset() override { Spawn(); }
  virtual void OnSpawned() {}

  template <class V> void VisitFields(V& v) {
    v("template", template_);
    v("spawnOnAwake", spawnOnAwake);
  }

 protected:
  engine::Ref<T> instance_;
};

class TemplateSpawner : public GenericTemplateSpawner<engine::Transform> {
 public:
  template <class C> static void VisitCalls(C& c) {
    c("Spawn", &TemplateSpawner::Spawn);
    c("RecursiveClean", &TemplateSpawner::RecursiveClean);
    c("RecursiveSpawnWithDelay", &TemplateSpawner::RecursiveSpawnWithDelay);
  }
};

// The delayed walk, on handles: spawners may be released or destroyed while it waits.
engine::Routine RecursiveSpawnWithDelayWalk(engine::Ref<engine::Component> self, float delay);

template <class T>
void GenericTemplateSpawner<T>::RecursiveSpawn(engine::GameObject* root) {
  if (!root) return;
  if (auto* own = root->GetComponent<TemplateSpawner>()) own->Spawn();
  std::vector<TemplateSpawner*> found = root->GetComponentsInChildren<TemplateSpawner>();
  std::vector<engine::Ref<TemplateSpawner>> all(found.begin(), found.end());
  for (auto& h : all)
    if (TemplateSpawner* s = h.get(); s && &s->gameObject() != root) RecursiveSpawn(&s->gameObject());
}

template <class T>
engine::Routine GenericTemplateSpawner<T>::RecursiveSpawnWithDelayRoutine(float delay) {
  return RecursiveSpawnWithDelayWalk(engine::Ref<engine::Component>(this), delay);
}

}  // namespace Nerak::Toolkit
