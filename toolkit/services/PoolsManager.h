// Object pools: a released clone of a poolable template is deactivated and parked instead of
// destroyed, and handed out again on the next request. The static entry points fall back to plain
// cloning and destroying when there is no manager or the object is not poolable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Range.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "toolkit/services/UniqueInstance.h"

namespace Nerak::Toolkit::Pooling {

// Components of a pooled object that react to its reuse and release.
class PooledObjectListener {
 public:
  virtual ~PooledObjectListener() = default;
  virtual void OnRelease() = 0;
  virtual void OnReset() = 0;
};

// Poolability marker on a template and on each of its clones.
class PooledObject : public engine::Component {
 public:
  int32_t PoolId() const { return poolId; }
  bool Used() const { return used; }

  // Listeners are those on the object and on its descendants whose own active flag is set, heard
  // whether the object itself is active or not (a release deactivates it first).
  void Use();
  void Release();
  void AddToPool(int32_t id) { poolId = id; }
  void RemoveFromPool() { poolId = -1; }

  void OnDestroy() override;

 private:
  friend class PoolsManager;
  int32_t poolId = -1;  // -1: not (or no longer) pooled
  bool used = true;     // a fresh clone is in use until a pool parks it
  int32_t usedSlot = -1;  // its place in its pool's usedObjets
};

struct PreloadTemplate {
  // clones made at start-up, each a whole template: an authoring limit far above any real pool
  static constexpr int32_t kMaxPreloadCount = 10000;
  engine::Ref<PooledObject> template_;
  int32_t preloadCount = 0;
  template <class V> void VisitFields(V& v) {
    v("template", template_);
    v("preloadCount", preloadCount, engine::Range{0, kMaxPreloadCount});
  }
};

// First in, first out, on storage that is reused: clones cycle through a pool all the time (coins,
// effects), and a warm pool allocates nothing.
template <class T>
class PoolQueue {
 public:
  bool empty() const { return head_ == items_.size(); }
  size_t size() const { return items_.size() - head_; }
  T& front() { return items_[head_]; }
  T& operator[](size_t i) { return items_[head_ + i]; }
  auto begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  auto end() { return items_.end(); }
  void pop_front() {
    items_[head_++] = T();
    if (head_ == items_.size()) clear();
  }
  template <class... A>
  void emplace_back(A&&... a) {
    if (head_ > 0 && items_.size() == items_.capacity()) {
      // the taken front makes room: shift what is left down instead of growing
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    items_.emplace_back(std::forward<A>(a)...);
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }

 private:
  std::vector<T> items_;
  size_t head_ = 0;
};

struct Pool {
  int32_t id = -1;
  engine::Ref<PooledObject> template_;
  PoolQueue<engine::Ref<PooledObject>> freeObjects;  // oldest release first
  std::vector<engine::Ref<PooledObject>> usedObjets;  // a set, in no particular order
  int32_t totalObjectsCount = 0;  // clones created since the last clear
};

class PoolsManager : public UniqueInstance<PoolsManager> {
 public:
  engine::Ref<engine::Transform> poolsContainer;  // free clones are parked here
  std::vector<PreloadTemplate> preloadTemplates;
  std::map<int32_t, Pool> pools;  // by pool id

  // ---- static entry points ----
  // A clone of `template_` (reused from its pool when it is poolable, the game runs and a manager
  // exists) under `parent` at a local position and rotation, active as asked; the component of type
  // T on it (T may be engine::GameObject or engine::Transform).
  template <class T>
  static T* InstantiateTemplate(T* template_, engine::Transform* parent, const engine::Vector3& position,
                                const engine::Quaternion& rotation, bool startActive);
  // Parks a pooled object, destroys anything else.
  static void ReleaseObject(engine::GameObject* obj);
  static void ReleasePooledObject(PooledObject* pooledObject);
  // To be started by the caller on one of its own components.
  static engine::Routine DelayReleaseObject(engine::GameObject* go, float delay);
  // Every used pooled object on `parent` and below, inactive ones included.
  static void ReleaseAllPooledChildren(engine::Transform* parent);

  // ---- instance operations ----
  void AwakeInstance() override;
  void OnDestroyInstance() override;
  int32_t GetTemplatePoolId(const PooledObject& template_) const;
  Pool& GetPoolFromTemplate(PooledObject& template_);
  Pool* GetPoolId(int32_t poolId);
  PooledObject* GetObjectFromTemplate(PooledObject& template_, engine::Transform* parent,
                                      const engine::Vector3& position, const engine::Quaternion& rotation,
                                      bool startActive);
  PooledObject* InstantiateObjectForPool(Pool& pool, PooledObject& template_, engine::Transform* parent,
                                         bool startActive);
  void GrowPool(Pool& pool, PooledObject& template_, int32_t num);
  void ReleaseObject(PooledObject& pooledObject);
  // Destroys every clone of every pool; the pools stay registered, empty, counting from 0 again.
  void Clear();
  // Authoring: preload next time as many clones as each pool holds now.
  void SaveCurrentToPreloading();

  template <class V> void VisitFields(V& v) {
    v("poolsContainer", poolsContainer);
    v("preloadTemplates", preloadTemplates);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Clear", &PoolsManager::Clear);
    c("SaveCurrentToPreloading", &PoolsManager::SaveCurrentToPreloading);
  }

 private:
  void AddUsed(Pool& pool, PooledObject& o);
  void RemoveUsed(Pool& pool, PooledObject& o);
  bool quitHooked_ = false;
};

// ---- template definitions ----

template <class T>
T* PoolsManager::InstantiateTemplate(T* template_, engine::Transform* parent, const engine::Vector3& position,
                                     const engine::Quaternion& rotation, bool startActive) {
  if (!template_) return nullptr;
  engine::World& world = engine::CurrentWorld();
  engine::GameObject* templateObject;
  if constexpr (std::is_same_v<T, engine::GameObject>)
    templateObject = template_;
  else
    templateObject = &template_->gameObject();
  auto match = [&](engine::GameObject* clone) -> T* {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return clone;
    else
      return world.MatchClone(*template_, clone);
  };
  if (world.playing()) {
    if (PooledObject* po = templateObject->GetComponent<PooledObject>()) {
      if (PoolsManager* manager = Instance()) {
        PooledObject* item = manager->GetObjectFromTemplate(*po, parent, position, rotation, startActive);
        return item ? match(&item->gameObject()) : nullptr;
      }
      engine::log::Warning("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene");
    }
  }
  engine::GameObject* clone = world.Instantiate(*templateObject, parent);
  clone->transform().SetLocalPositionAndRotation(position, rotation);
  clone->SetActive(startActive);
  return match(clone);
}

}  // namespace Nerak::Toolkit::Pooling
