// Pools: clones move between used (lent to a caller) and free (parked, inactive).
#include "toolkit/services/PoolsManager.h"

#include "engine/Serialize.h"

namespace Nerak::Toolkit::Pooling {

namespace {

// Which component types are listeners, found once per type: the cross-cast that answers it is
// costly, and handing out must stay far cheaper than cloning. A world sees a handful of types, so a
// flat list (with the last answer first) beats hashing.
struct ListenerTypes {
  std::vector<std::pair<const engine::TypeInfo*, bool>> known;
  size_t last = 0;
  bool IsListener(engine::Component& c) {
    const engine::TypeInfo* t = &c.type();
    if (last < known.size() && known[last].first == t) return known[last].second;
    for (size_t i = 0; i < known.size(); ++i)
      if (known[i].first == t) {
        last = i;
        return known[i].second;
      }
    known.emplace_back(t, dynamic_cast<PooledObjectListener*>(&c) != nullptr);
    last = known.size() - 1;
    return known.back().second;
  }
};

// The object itself whatever its state (the pool deactivates it before a release and may hand it
// out inactive), and the descendants that are active on their own flag: a part switched off by
// its author is not searched, a part hidden only because the pooled object is parked is.
void CollectListeners(engine::GameObject& go, ListenerTypes& types, std::vector<engine::Ref<engine::Component>>& out) {
  for (const auto& c : go.components())
    if (types.IsListener(*c)) out.emplace_back(c.get());
  for (engine::Transform* child : go.transform().children())
    if (child->gameObject().activeSelf()) CollectListeners(child->gameObject(), types, out);
}

// Lists of listeners kept by each world, one per depth of nested hand-outs (a listener's reaction
// may hand out or release other pooled objects), so a warm pool allocates nothing.
struct ListenerLists {
  std::vector<std::unique_ptr<std::vector<engine::Ref<engine::Component>>>> lists;
  size_t depth = 0;
};

// Calls `call` on the listeners of `go`, held as handles: a listener's reaction may destroy others
// of the same walk.
void ForEachListener(engine::GameObject& go, void (PooledObjectListener::*call)()) {
  engine::World& world = *go.world();
  ListenerLists& lists = world.Service<ListenerLists>();
  if (lists.depth == lists.lists.size()) lists.lists.push_back(std::make_unique<std::vector<engine::Ref<engine::Component>>>());
  std::vector<engine::Ref<engine::Component>>& found = *lists.lists[lists.depth];
  struct Depth {
    size_t& d;
    ~Depth() { --d; }
  } depth{++lists.depth};
  found.clear();
  CollectListeners(go, world.Service<ListenerTypes>(), found);
  for (size_t i = 0; i < found.size(); ++i)
    if (engine::Component* c = found[i].get())
      if (auto* l = engine::ComponentCast<PooledObjectListener>(c)) (l->*call)();
}

}  // namespace

// ---------------------------------------------------------------- PooledObject

void PooledObject::Use() {
  used = true;
  ForEachListener(gameObject(), &PooledObjectListener::OnReset);
}

void PooledObject::Release() {
  used = false;
  ForEachListener(gameObject(), &PooledObjectListener::OnRelease);
}

void PooledObject::OnDestroy() {
  // a world that is closing takes everything with it, icons still in flight included
  const engine::World* w = world();
  if (poolId != -1 && w && w->playing())
    engine::log::Warning("Pooled object " + gameObject().name +
                         "destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager");
}

// ---------------------------------------------------------------- static entry points

void PoolsManager::ReleaseObject(engine::GameObject* obj) {
  if (!obj) return;
  PooledObject* po = obj->GetComponent<PooledObject>();
  PoolsManager* manager = Instance();
  if (po && manager && po->PoolId() != -1) {
    manager->ReleaseObject(*po);
    return;
  }
  if (engine::World* w = obj->world()) w->Destroy(obj);
}

void PoolsManager::ReleasePooledObject(PooledObject* pooledObject) {
  if (!pooledObject) return;
  PoolsManager* manager = Instance();
  if (manager && pooledObject->PoolId() != -1) {
    manager->ReleaseObject(*pooledObject);
    return;
  }
  if (engine::World* w = pooledObject->world()) w->Destroy(&pooledObject->gameObject());
}

engine::Routine PoolsManager::DelayReleaseObject(engine::GameObject* go, float delay) {
  return [](engine::Ref<engine::GameObject> target, float d) -> engine::Routine {
    co_await engine::WaitSeconds{d};
    if (engine::GameObject* g = target.get()) ReleaseObject(g);
  }(engine::Ref<engine::GameObject>(go), delay);
}

void PoolsManager::ReleaseAllPooledChildren(engine::Transform* parent) {
  if (!parent) return;
  std::vector<PooledObject*> found = parent->gameObject().GetComponentsInChildren<PooledObject>(true);
  std::vector<engine::Ref<PooledObject>> all(found.begin(), found.end());
  for (auto& h : all) {
    PooledObject* po = h.get();
    // releasing an outer clone may already have given back the ones inside it
    if (po && po->Used()) ReleasePooledObject(po);
  }
}

// ---------------------------------------------------------------- instance operations

void PoolsManager::AwakeInstance() {
  pools.clear();
  if (!quitHooked_) {
    quitHooked_ = true;
    world()->onQuit.AddListener([self = engine::Ref<PoolsManager>(this)] {
      if (PoolsManager* m = self.get()) m->Clear();
    });
  }
  // a copy: preloading must not be disturbed by what the clones do when they are created
  std::vector<PreloadTemplate> preload = preloadTemplates;
  for (const PreloadTemplate& entry : preload) {
    PooledObject* t = entry.template_.get();
    if (!t) {
      engine::log::ErrorWith(&gameObject(), "PoolsManager: a preload entry has no template; set it or remove the entry");
      continue;
    }
    GrowPool(GetPoolFromTemplate(*t), *t, entry.preloadCount);
  }
}

void PoolsManager::OnDestroyInstance() { Clear(); }

int32_t PoolsManager::GetTemplatePoolId(const PooledObject& template_) const {
  return template_.gameObject().GetInstanceID();
}

Pool& PoolsManager::GetPoolFromTemplate(PooledObject& template_) {
  int32_t key = GetTemplatePoolId(template_);
  auto it = pools.find(key);
  if (it == pools.end()) {
    Pool p;
    p.id = key;
    p.template_ = &template_;
    it = pools.emplace(key, std::move(p)).first;
  }
  return it->second;
}

Pool* PoolsManager::GetPoolId(int32_t poolId) {
  auto it = pools.find(poolId);
  return it == pools.end() ? nullptr : &it->second;
}

PooledObject* PoolsManager::GetObjectFromTemplate(PooledObject& template_, engine::Transform* parent,
                                                  const engine::Vector3& position, const engine::Quaternion& rotation,
                                                  bool startActive) {
  Pool& pool = GetPoolFromTemplate(template_);
  // a clone destroyed behind the pool's back is dropped rather than handed out
  while (!pool.freeObjects.empty() && !pool.freeObjects.front()) pool.freeObjects.pop_front();
  PooledObject* item;
  if (pool.freeObjects.empty()) {
    item = InstantiateObjectForPool(pool, template_, parent, startActive);
  } else {
    item = pool.freeObjects.front().get();
    pool.freeObjects.pop_front();
    AddUsed(pool, *item);
    item->transform().SetParent(parent, false);
  }
  item->transform().SetLocalPositionAndRotation(position, rotation);
  item->gameObject().SetActive(startActive);
  item->Use();
  return item;
}

PooledObject* PoolsManager::InstantiateObjectForPool(Pool& pool, PooledObject& template_, engine::Transform* parent,
                                                     bool startActive) {
  engine::GameObject& source = template_.gameObject();
  // born in the requested state, so that its creation code runs only if it is born active
  struct ActiveFlag {
    engine::GameObject& go;
    bool original;
    ~ActiveFlag() { if (go.activeSelf() != original) go.SetActive(original); }
  } restore{source, source.activeSelf()};
  if (source.activeSelf() != startActive) source.SetActive(startActive);
  engine::World& w = *world();
  engine::GameObject* clone = w.Instantiate(source, parent);
  PooledObject* item = w.MatchClone(template_, clone);
  item->AddToPool(pool.id);
  clone->name = source.name + "_" + std::to_string(pool.totalObjectsCount);
  AddUsed(pool, *item);
  ++pool.totalObjectsCount;
  return item;
}

void PoolsManager::GrowPool(Pool& pool, PooledObject& template_, int32_t num) {
  for (int32_t i = 0; i < num; ++i) {
    PooledObject* item = InstantiateObjectForPool(pool, template_, poolsContainer.get(), false);
    ReleaseObject(*item);
  }
}

void PoolsManager::AddUsed(Pool& pool, PooledObject& o) {
  o.usedSlot = static_cast<int32_t>(pool.usedObjets.size());
  pool.usedObjets.emplace_back(&o);
}

void PoolsManager::RemoveUsed(Pool& pool, PooledObject& o) {
  auto slot = static_cast<size_t>(o.usedSlot);
  o.usedSlot = -1;
  if (slot >= pool.usedObjets.size() || pool.usedObjets[slot].get() != &o) return;
  if (slot + 1 != pool.usedObjets.size()) {
    pool.usedObjets[slot] = pool.usedObjets.back();
    if (PooledObject* moved = pool.usedObjets[slot].get()) moved->usedSlot = static_cast<int32_t>(slot);
  }
  pool.usedObjets.pop_back();
}

void PoolsManager::ReleaseObject(PooledObject& o) {
  if (!o.Used()) {
    engine::log::WarningWith(&o.gameObject(), "Releasing a non used object");
    return;
  }
  Pool* pool = GetPoolId(o.PoolId());
  if (!pool) {
    engine::log::WarningWith(&o.gameObject(), "Releasing used object but no pool found");
    return;
  }
  RemoveUsed(*pool, o);
  pool->freeObjects.emplace_back(&o);
  o.gameObject().SetActive(false);
  o.transform().SetParent(poolsContainer.get(), false);
  o.Release();
}

void PoolsManager::Clear() {
  engine::World& w = *world();
  for (auto& [id, pool] : pools) {
    std::vector<engine::Ref<PooledObject>> all(pool.freeObjects.begin(), pool.freeObjects.end());
    all.insert(all.end(), pool.usedObjets.begin(), pool.usedObjets.end());
    pool.freeObjects.clear();
    pool.usedObjets.clear();
    pool.totalObjectsCount = 0;
    for (auto& ref : all)
      if (PooledObject* po = ref.get()) {
        po->RemoveFromPool();
        w.Destroy(&po->gameObject());
      }
  }
}

void PoolsManager::SaveCurrentToPreloading() {
  preloadTemplates.clear();
  for (auto& [id, pool] : pools) preloadTemplates.push_back(PreloadTemplate{pool.template_, pool.totalObjectsCount});
}

ENGINE_COMPONENT(PooledObject);
ENGINE_COMPONENT(PoolsManager);

}  // namespace Nerak::Toolkit::Pooling
