// The world: object registry and handles, lifecycle, destruction and the frame loop.
#include "engine/World.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>
#include <new>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ENGINE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ENGINE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// Outside sanitizer builds the casts to void only mark both arguments as used, so callers can pass
// block addresses without conditional code of their own.
#define ENGINE_POISON(p, n) ((void)(p), (void)(n))
#define ENGINE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Physics.h"
#include "engine/RoutineRunner.h"
#include "engine/Serialize.h"

namespace engine {

// ---------------------------------------------------------------- current world

namespace {
thread_local World* tCurrent = nullptr;
}

World* World::Current() { return tCurrent; }

size_t World::NextServiceId() {
  // Relaxed order is enough because only the uniqueness of each number matters. The numbers are
  // shared by all worlds, so a world's service list can hold empty entries for types that only
  // another world has asked for.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
// The previous world and table are captured in the initialisers, before the body overwrites them.
// Scopes therefore nest, and they must end in the reverse order of their creation on the same
// thread.
World::Scope::Scope(World& w) : previous_(tCurrent), previousTable_(detail::tCurrentTable) {
  tCurrent = &w;
  detail::tCurrentTable = {w.handleSlot_, w.handleGen_, &w.slots_};
}
// A world destroyed meanwhile (its own destructor runs in a scope of its own, after which its
// handle is gone) leaves no table behind.
World::Scope::~Scope() {
  tCurrent = previous_;
  const detail::CurrentTable& p = previousTable_;
  detail::tCurrentTable = p.slots && FromHandle(p.worldSlot, p.worldGen) ? p : detail::CurrentTable{};
}

World& CurrentWorld() {
  if (!tCurrent)
    throw std::logic_error(
        "no current world on this thread: a world is current while it runs a frame (World::Step); "
        "elsewhere make one current for a scope with engine::World::Scope scope(world)");
  return *tCurrent;
}
const Time& GameTime() { return CurrentWorld().time(); }

// ---------------------------------------------------------------- the table of live worlds

namespace {

// Worlds live on many threads at once, so the table is shared: its chunks are created once and
// never move or go away, readers look up without a lock, and only taking and giving back a slot
// locks. A slot's generation grows when its world ends. Constant-initialised and never torn
// down, so handles stay readable while the program exits.
struct WorldTable {
  // The two constants split a slot number into a chunk and a place in it: slot 2500 is entry 452
  // of chunk 2. With slot 0 left out, 262143 worlds can be alive at once.
  static constexpr uint32_t kChunk = 1024;
  static constexpr uint32_t kChunks = 256;
  struct Entry {
    std::atomic<World*> world{nullptr};
    std::atomic<uint32_t> gen{1};
    uint32_t nextFree = 0;
  };
  std::atomic<Entry*> chunks[kChunks] = {};
  std::mutex mutex;
  uint32_t firstFree = 0;  // 0: none (slot 0 is never used)
  uint32_t used = 1;

  Entry* At(uint32_t slot) const {
    // The acquire pairs with the release in Take, so a reader that sees a chunk pointer also sees
    // its entries constructed. A slot beyond the table, or in a chunk not yet created, gives null.
    Entry* c = slot / kChunk < kChunks ? chunks[slot / kChunk].load(std::memory_order_acquire) : nullptr;
    return c ? &c[slot % kChunk] : nullptr;
  }

  // Hands out the slot freed last, or the next unused one. The generation is only read here, since
  // Give has already raised it for a reused slot. Running out of slots throws before the table is
  // changed.
  void Take(World* w, uint32_t& slot, uint32_t& gen) {
    std::lock_guard<std::mutex> lock(mutex);
    if (firstFree != 0) {
      slot = firstFree;
      firstFree = At(slot)->nextFree;
    } else {
      if (used == kChunk * kChunks) throw std::runtime_error("too many worlds alive at once");
      slot = used++;
      // The relaxed load is enough because chunks are only written under the mutex held here. The
      // release store is for readers without the lock, which must not see the pointer before the
      // entries.
      if (!chunks[slot / kChunk].load(std::memory_order_relaxed))
        chunks[slot / kChunk].store(new Entry[kChunk], std::memory_order_release);
    }
    Entry* e = At(slot);
    gen = e->gen.load(std::memory_order_relaxed);
    e->world.store(w, std::memory_order_release);
  }

  void Give(uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    Entry* e = At(slot);
    if (!e) return;
    // The entry is emptied and its generation raised before the slot joins the free list. If a
    // world held slot 7 at generation 1, the next world there gets generation 2, and handles to
    // the old one no longer match.
    e->world.store(nullptr, std::memory_order_release);
    e->gen.fetch_add(1, std::memory_order_acq_rel);
    e->nextFree = firstFree;
    firstFree = slot;
  }
};

constinit WorldTable gWorlds;

}  // namespace

World* World::FromHandle(uint32_t slot, uint32_t generation) {
  const WorldTable::Entry* e = gWorlds.At(slot);
  if (!e || e->gen.load(std::memory_order_acquire) != generation) return nullptr;
  return e->world.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------- objects and handles

Object::~Object() = default;

// The handle stores only numbers, two for the world and two for the object, so it can outlive
// both. An object that belongs to no world gives an empty handle, just as null does.
void RefBase::Set(const Object* o) {
  if (!o || !o->world_) { Reset(); return; }
  worldSlot_ = o->world_->handleSlot_;
  worldGen_ = o->world_->handleGen_;
  slot_ = o->slot_;
  gen_ = o->generation_;
}

namespace detail {
thread_local constinit CurrentTable tCurrentTable;
}

// Resolves in two stages through the shared table: first the world, then the object's slot within
// it. Both generations must match, so the result is null when either the world or the object has
// gone.
Object* RefBase::GetObjectElsewhere() const {
  if (worldSlot_ == 0) return nullptr;
  World* w = World::FromHandle(worldSlot_, worldGen_);
  return w ? w->ResolveSlot(slot_, gen_) : nullptr;
}

World::World(std::unique_ptr<Platform> platform, std::shared_ptr<Content> content, int32_t randomSeed)
    : platform_(std::move(platform)), content_(std::move(content)), random_(randomSeed) {
  // The slot has to be taken before the scope below, which copies this world's slot and generation
  // into the thread's table. The catch block gives it back because a constructor that throws gets
  // no destructor call.
  gWorlds.Take(this, handleSlot_, handleGen_);
  try {
    Scope scope(*this);
    slots_.reserve(1024);
    slots_.push_back(Slot{});  // slot 0 is never used, so a default handle reads as none
    templates_ = std::make_unique<TemplateLibrary>(*this);
    physics_ = std::make_unique<PhysicsScene>(*this);
    audio_ = std::make_unique<AudioSystem>(*this);
    for (auto& l : lists_) l.reserve(256);
  } catch (...) {
    gWorlds.Give(handleSlot_);
    throw;
  }
}

World::~World() {
  Scope scope(*this);
  // With these flags set, a Destroy called from a callback during teardown acts at once. Otherwise
  // it would be queued for the end of a frame that will not run.
  tearingDown_ = true;
  playing_ = false;
  routines_.clear();
  // Works on a copy because DestroyNow takes each root out of the member list while this loop
  // walks it. Roots go in reverse order, last added first.
  auto roots = roots_;
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (ResolveSlot((*it)->slot_, (*it)->generation_)) DestroyNow(*it);
  templates_->Clear();
  // anything still registered without a parent (inert copies made by tools)
  for (size_t i = 1; i < slots_.size(); ++i) {
    auto* go = dynamic_cast<GameObject*>(slots_[i].obj);
    if (go && !go->transform_.parent_) DeleteTree(go);
  }
  // Callbacks run by the destruction above may have started routines again, hence the second
  // clearing.
  routines_.clear();
  // The subsystems go only after the objects, because DeleteTree still tells the physics scene to
  // forget each tracked transform.
  audio_.reset();
  physics_.reset();
  templates_.reset();
  // from here on every handle to this world, kept anywhere, reads as none
  gWorlds.Give(handleSlot_);
}

Content& World::content() {
  if (!content_) throw AuthoringError("this world was made without content");
  return *content_;
}
TemplateLibrary& World::templates() { return *templates_; }
PhysicsScene& World::physics() { return *physics_; }
AudioSystem& World::audio() { return *audio_; }

// Objects come from blocks of the world's own, reused last-freed-first: levels clone and destroy
// thousands of them, and a general-purpose heap gets slow and scattered under that churn.
GameObject* World::NewGameObject() {
  if (objectBlocks_.empty()) {
    constexpr size_t kPerChunk = 64;
    // Rounds the object size up to a multiple of its alignment so that every block in the chunk is
    // aligned: a size of 200 with alignment 16 gives (200 + 15) / 16 * 16 = 208.
    size_t stride = (sizeof(GameObject) + alignof(GameObject) - 1) / alignof(GameObject) * alignof(GameObject);
    auto chunk = std::make_unique<std::byte[]>(stride * kPerChunk + alignof(GameObject));
    void* p = chunk.get();
    size_t space = stride * kPerChunk + alignof(GameObject);
    // The byte array may start at an address not aligned for the object type. The extra
    // alignment's worth of bytes allocated above leaves room to move the start forward and still
    // fit all 64 blocks.
    std::align(alignof(GameObject), stride * kPerChunk, p, space);
    // Pushed from the last block to the first, so that taking from the back of the free list hands
    // them out in ascending address order.
    for (size_t i = kPerChunk; i-- > 0;) {
      void* block = static_cast<std::byte*>(p) + i * stride;
      ENGINE_POISON(block, sizeof(GameObject));
      objectBlocks_.push_back(block);
    }
    objectChunks_.push_back(std::move(chunk));
  }
  void* block = objectBlocks_.back();
  objectBlocks_.pop_back();
  ENGINE_UNPOISON(block, sizeof(GameObject));
  return new (block) GameObject;  // every member has its initialiser: no zero-fill first
}

// Reuses the slot freed last, with the generation that UnregisterObject raised, so old handles to
// that slot stay dead. Instance ids are counted upwards instead of being recycled with the slots.
void World::RegisterObject(Object* o) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  slots_[slot].obj = o;
  o->world_ = this;
  o->slot_ = slot;
  o->generation_ = slots_[slot].gen;
  o->instanceId_ = nextInstanceId_++;
  ++liveObjects_;
}

void World::UnregisterObject(Object* o) {
  // These checks make a repeated call harmless: the first one sets the object's slot to 0, so a
  // second neither frees the slot twice nor lowers the live count again.
  if (o->world_ != this || o->slot_ == 0) return;
  Slot& s = slots_[o->slot_];
  if (s.obj != o) return;
  s.obj = nullptr;
  ++s.gen;
  freeSlots_.push_back(o->slot_);
  o->slot_ = 0;
  --liveObjects_;
  ++departures_;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = CreateDetached(std::move(name));
  if (parent) {
    go->transform_.Reparent(parent);
    // The new object takes over its parent's active state before it is brought to life. Under a
    // parent outside the scene it stays inert until that tree is placed in the scene.
    go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    if (parent->gameObject().inScene_) BringToLife(*go);
  } else {
    go->inScene_ = true;
    AddRoot(go);
  }
  return go;
}

void World::AddRoot(GameObject* go) {
  if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}
void World::RemoveRoot(GameObject* go) {
  auto it = std::find(roots_.begin(), roots_.end(), go);
  if (it != roots_.end()) roots_.erase(it);
}

namespace {
// "Root/Child/...": the first root of that name that has the rest of the path below it.
GameObject* FindBelowRoots(const std::vector<GameObject*>& roots, std::string_view path) {
  // For "A/B/C" the first part is "A" and the rest "B/C". If one root named A lacks B/C, the
  // search goes on with the next root of that name. A path without a slash names a root itself.
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}
}  // namespace

GameObject* World::FindObject(std::string_view path) const { return FindBelowRoots(roots_, path); }

// ---------------------------------------------------------------- lifecycle

void World::ComponentEnabledChanged(Component& c) {
  // Nothing is called for an object that is not live. The changed flag is kept, and Enable reads
  // it when the object does come to life.
  if (!c.gameObject().isLive()) return;
  if (c.enabled_)
    Enable(c);
  else
    Disable(c);
}

void World::List(Component& c) {
  if (c.listed_) return;
  c.listed_ = true;
  uint32_t h = c.type_->hooks & ~c.skippedHooks_;
  auto add = [&](int i) {
    // The position is remembered so that Unlist can find the entry without searching. Whatever
    // moves entries, as CompactLists does, must update it.
    c.listIndex_[i] = static_cast<int>(lists_[i].size());
    lists_[i].push_back(&c);
  };
  // Start runs once in a component's life, so one that was started before is not queued again. A
  // component without a Start hook is marked started at once, because the update loops skip those
  // that are not.
  if (!c.started_) {
    if (h & kHookStart)
      add(0);
    else
      c.started_ = true;
  }
  if (h & kHookUpdate) add(1);
  if (h & kHookFixedUpdate) add(2);
  if (h & kHookLateUpdate) add(3);
}

void World::Unlist(Component& c) {
  if (!c.listed_) return;
  c.listed_ = false;
  for (int i = 0; i < 4; ++i) {
    int idx = c.listIndex_[i];
    // The entry is nulled rather than erased because a loop may be walking this list right now,
    // and erasing would shift later components past its index. CompactLists closes the gaps at the
    // end of the frame.
    if (idx >= 0 && static_cast<size_t>(idx) < lists_[i].size() && lists_[i][static_cast<size_t>(idx)] == &c) {
      lists_[i][static_cast<size_t>(idx)] = nullptr;
      listsDirty_ = true;
    }
    c.listIndex_[i] = -1;
  }
}

void World::Relist(Component& c) {
  if (!c.listed_) return;
  const uint32_t h = c.type_->hooks & ~c.skippedHooks_;
  const uint32_t bits[4] = {0, kHookUpdate, kHookFixedUpdate, kHookLateUpdate};
  // Begins at 1 because the start list does not follow changes to the skipped hooks. A list that
  // already agrees with the hooks is left alone, so the component keeps its place in the update
  // order there.
  for (int i = 1; i < 4; ++i) {
    int idx = c.listIndex_[i];
    bool in = idx >= 0 && static_cast<size_t>(idx) < lists_[i].size() && lists_[i][static_cast<size_t>(idx)] == &c;
    if ((h & bits[i]) && !in) {
      c.listIndex_[i] = static_cast<int>(lists_[i].size());
      lists_[i].push_back(&c);
    } else if (!(h & bits[i]) && in) {
      lists_[i][static_cast<size_t>(idx)] = nullptr;
      c.listIndex_[i] = -1;
      listsDirty_ = true;
    }
  }
}

void World::Enable(Component& c) {
  GameObject& go = c.gameObject();
  if (!c.awoken_) {
    // Set before the call so that an Awake which leads back here does not run twice. Awake does
    // not depend on the component being enabled; only the listing and OnEnable below do.
    c.awoken_ = true;
    if (c.type_->hooks & kHookAwake) c.Awake();
  }
  // Checked after Awake because that callback may have disabled the component, switched its object
  // off or destroyed it. In those cases it must not be listed.
  if (c.enabled_ && !c.listed_ && go.isLive() && !c.destroyed_) {
    List(c);
    if (c.type_->hooks & kHookOnEnable) c.OnEnable();
  }
}

void World::Disable(Component& c) {
  // Being listed is the sign that the component is switched on, so OnDisable is not called for one
  // that never was, nor twice in a row.
  if (!c.listed_) return;
  Unlist(c);
  if (c.type_->hooks & kHookOnDisable) c.OnDisable();
}

// Settles active-in-hierarchy below `g` (whose own new value is `v`) and lists, in hierarchy
// order, every object whose value changed; an unchanged object keeps its subtree as it is.
void World::SettleChanged(GameObject& g, bool v, std::vector<RefBase>& changed) {
  if (v == g.activeInHierarchy_) return;
  g.activeInHierarchy_ = v;
  changed.emplace_back(&g);
  // A child that is off by itself gets false whatever its parent's value. When its parent is
  // switched on, such a child compares equal to its old value and the walk stops there.
  for (Transform* c : g.transform_.children_) SettleChanged(c->gameObject(), v && c->gameObject().activeSelf_, changed);
}

void World::ActivationChanged(GameObject& root, bool nowActive) {
  BodyLinksChanged();
  // First settle the flags of the whole subtree, then run the callbacks over a snapshot, so that
  // callbacks that change the hierarchy cannot corrupt the walk.
  ScratchList scratch(*this);
  std::vector<RefBase>& handles = scratch.list;
  SettleChanged(root, nowActive, handles);
  // Outside the scene only the flags are settled; the callbacks wait for BringToLife.
  if (!root.inScene_) return;
  for (size_t i = 0; i < handles.size(); ++i) {
    // Resolved afresh for each object, since a callback run for an earlier one may have destroyed
    // it. Likewise the component count is read again on every pass below, because callbacks can
    // add components.
    auto* g = static_cast<GameObject*>(handles[i].GetObject());
    if (!g) continue;
    if (nowActive) {
      for (size_t k = 0; k < g->components_.size(); ++k) {
        if (!g->isLive()) break;
        Enable(*g->components_[k]);
      }
    } else {
      for (size_t k = 0; k < g->components_.size(); ++k) {
        Component& c = *g->components_[k];
        // Done apart from Disable, which returns early for a component that is not listed: one
        // that is itself disabled may still own routines.
        if (c.routineCount_ > 0) StopRoutines(&c);
        Disable(c);
      }
    }
  }
}

std::vector<RefBase>& World::TakeScratch() {
  // The lists form a stack, one for each walk in progress. Each is held by its own pointer, so a
  // reference given to an outer walk stays valid when a nested walk makes this vector grow.
  if (scratchDepth_ == scratch_.size()) scratch_.push_back(std::make_unique<std::vector<RefBase>>());
  auto& v = *scratch_[scratchDepth_++];
  v.clear();
  return v;
}

void World::ReturnScratch() {
  if (scratchDepth_ > 0) scratch_[--scratchDepth_]->clear();
}

namespace {
void CollectPreorder(GameObject& g, std::vector<RefBase>& out) {
  out.emplace_back(&g);
  for (Transform* c : g.transform().children()) CollectPreorder(c->gameObject(), out);
}
}  // namespace

void World::BringToLife(GameObject& root) {
  ScratchList scratch(*this);
  std::vector<RefBase>& order = scratch.list;
  CollectPreorder(root, order);
  // The whole tree is marked as in the scene before the first callback, so an Awake near the top
  // already finds the objects below it placed.
  for (auto& h : order) static_cast<GameObject*>(h.GetObject())->inScene_ = true;
  for (size_t i = 0; i < order.size(); ++i) {
    auto* g = static_cast<GameObject*>(order[i].GetObject());
    if (!g || !g->isLive()) continue;
    for (size_t k = 0; k < g->components_.size(); ++k) {
      if (!g->isLive()) break;
      Enable(*g->components_[k]);
    }
  }
}

// ---------------------------------------------------------------- destruction

void World::Destroy(Object* o) {
  if (!o || o->world_ != this || o->slot_ == 0) return;
  if (dynamic_cast<Transform*>(o)) {
    log::Error("Destroying the transform component is not permitted; destroy its object instead");
    return;
  }
  if (!playing_ || tearingDown_) {
    DestroyImmediate(o);
    return;
  }
  if (o->destroyed_) return;
  // The mark makes further Destroy calls on this object do nothing until the end of the frame. The
  // queue holds a handle, because the object may be gone by then.
  o->destroyed_ = true;
  pendingDestroy_.emplace_back(o);
}

void World::DestroyImmediate(Object* o) {
  if (!o || o->world_ != this || o->slot_ == 0) return;
  if (auto* go = dynamic_cast<GameObject*>(o))
    DestroyNow(go);
  else if (auto* c = dynamic_cast<Component*>(o); c && !dynamic_cast<Transform*>(c))
    DestroyComponentNow(c);
}

void World::DestroyNow(GameObject* go) {
  go->destroyed_ = true;
  // the object, then its children's subtrees from the last child to the first
  ScratchList scratch(*this);
  std::vector<RefBase>& handles = scratch.list;
  struct Walk {
    static void Collect(GameObject& g, std::vector<RefBase>& out) {
      out.emplace_back(&g);
      auto& ch = g.transform().children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) Collect((*it)->gameObject(), out);
    }
  };
  Walk::Collect(*go, handles);
  // Two passes: every component in the subtree is disabled before the first OnDestroy runs, so no
  // OnDestroy meets a part of the tree that is still switched on. Memory is freed only after both.
  for (size_t h = 0; h < handles.size(); ++h)
    if (auto* g = static_cast<GameObject*>(handles[h].GetObject())) {
      g->destroyed_ = true;
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        if (c.routineCount_ > 0) StopRoutines(&c);
        Disable(c);
      }
    }
  for (size_t h = 0; h < handles.size(); ++h)
    if (auto* g = static_cast<GameObject*>(handles[h].GetObject()))
      for (size_t i = 0; i < g->components_.size(); ++i) {
        Component& c = *g->components_[i];
        c.destroyed_ = true;
        if (c.awoken_ && (c.type_->hooks & kHookOnDestroy)) c.OnDestroy();
      }
  if (!ResolveSlot(go->slot_, go->generation_)) return;
  if (go->transform_.parent_) {
    auto& sib = go->transform_.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &go->transform_), sib.end());
    go->transform_.parent_->MarkDirty();
    go->transform_.parent_ = nullptr;
  } else {
    RemoveRoot(go);
  }
  DeleteTree(go);
}

void World::DeleteTree(GameObject* go) {
  for (Transform* c : go->transform_.children_) {
    c->parent_ = nullptr;
    DeleteTree(&c->gameObject());
  }
  go->transform_.children_.clear();
  for (auto& c : go->components_) {
    if (c->routineCount_ > 0) StopRoutines(c.get());
    // Takes the component off the lists without calling OnDisable; callbacks are the business of
    // DestroyNow. The component must leave lists and registry while it still exists, since both
    // hold plain pointers.
    Unlist(*c);
    UnregisterObject(c.get());
  }
  if (go->transform_.tracked_ && physics_) physics_->ForgetTransform(&go->transform_);
  UnregisterObject(&go->transform_);
  UnregisterObject(go);
  // The queue of moved transforms holds plain pointers too. The flag saves searching it for
  // transforms that are not in it.
  if (go->transform_.queued_) moved_.erase(std::remove(moved_.begin(), moved_.end(), &go->transform_), moved_.end());
  // The object was built in place in a pooled block, so its destructor is called by hand and the
  // block goes back to the free list instead of the heap.
  go->~GameObject();
  ENGINE_POISON(go, sizeof(GameObject));  // a stale pointer to it is caught under the sanitizer
  objectBlocks_.push_back(go);
}

void World::DestroyComponentNow(Component* c) {
  GameObject& go = c->gameObject();
  c->destroyed_ = true;
  if (c->routineCount_ > 0) StopRoutines(c);
  Disable(*c);
  if (c->awoken_ && (c->type_->hooks & kHookOnDestroy)) c->OnDestroy();
  auto& v = go.components_;
  // The component is looked up only now because the callbacks above may have changed the list. It
  // is unregistered before the erase, which ends its life.
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      UnregisterObject(c);
      go.RemoveRoles(c);
      v.erase(it);
      return;
    }
}

// ---------------------------------------------------------------- frame loop

void World::Step() {
  float dt = platform_->BeginFrame(input_, time_.targetFrameRate);
  StepWithInput(dt);
}

void World::Step(float unscaledDt) {
  // The platform is still asked to begin the frame so that the input is filled, but the duration
  // it reports is ignored in favour of the caller's.
  platform_->BeginFrame(input_, time_.targetFrameRate);
  StepWithInput(unscaledDt);
}

void World::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Step();
}

void World::RunSeconds(float seconds) {
  // The small tolerance avoids an extra frame when the summed durations fall short of the end by
  // rounding alone. The loop ends only if the frames have a duration above zero.
  double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Step();
}

void World::StepWithInput(float unscaledDt) {
  Scope scope(*this);
  inFrame_ = true;
  // Written as a negation so that NaN, which fails every comparison, also becomes 0 along with
  // negative durations.
  if (!(unscaledDt >= 0.f)) unscaledDt = 0.f;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDt;
  time_.unscaledTime += unscaledDt;
  // The cap applies before the time scale: a frame of 0.5 s with a maximum of 0.1 and a scale of 2
  // advances game time by 0.2 s, while unscaled time gains the full 0.5. A negative scale counts
  // as 0.
  float scaled = std::min(unscaledDt, time_.maximumDeltaTime) * std::max(0.f, time_.timeScale);
  // the frame's game time, before anything runs: fixed steps and trigger contacts read the same
  // time as the rest of the frame
  time_.deltaTime = scaled;
  time_.time += scaled;
  // 1-2: fixed steps with their trigger contacts
  time_.fixedAccumulator += scaled;
  if (time_.fixedDeltaTime > 0.f && time_.timeScale > 0.f) {
    int guard = 0;
    // With 0.05 s gathered and a step of 0.02, two steps run and 0.01 carries over to the next
    // frame. The tolerance lets a step run when rounding leaves the sum just short, and the guard
    // bounds the steps in one frame.
    while (time_.fixedAccumulator + 1e-9 >= time_.fixedDeltaTime && guard++ < 1000) {
      time_.fixedAccumulator -= time_.fixedDeltaTime;
      RunFixedStep();
    }
  }
  preUpdate.Invoke();  // the interface's pointer events
  // 3: Start, then Update
  for (size_t i = 0; i < lists_[0].size(); ++i) {
    Component* c = lists_[0][i];
    if (!c) continue;
    // The entry is cleared before Start is called, so a component disabled or destroyed in its own
    // Start leaves nothing behind here. The size is read on every pass, so components listed by a
    // Start are started in this same frame.
    lists_[0][i] = nullptr;
    c->listIndex_[0] = -1;
    if (c->started_) continue;
    c->started_ = true;
    c->Start();
  }
  lists_[0].clear();
  {
    // The count is fixed before the loop, so components listed during an Update wait for the next
    // frame. Those listed by a Start above are already counted.
    size_t n = lists_[1].size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = lists_[1][i]; c && c->started_) c->Update();
  }
  // 4: timed routines
  ResumeRoutines(0);
  // 5: LateUpdate, audio mix, rendering
  {
    size_t n = lists_[3].size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = lists_[3][i]; c && c->started_) c->LateUpdate();
  }
  audio_->Mix(unscaledDt);
  if (renderer) renderer(*this);
  // 6: end of frame
  ResumeRoutines(1);
  // Indexed with the size read each time, because OnDisable and OnDestroy callbacks can queue
  // further objects, which are then destroyed in this frame as well.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {
    // the object may have gone with an ancestor already
    Object* o = pendingDestroy_[i].GetObject();
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o))
      DestroyNow(go);
    else if (auto* c = dynamic_cast<Component*>(o))
      DestroyComponentNow(c);
  }
  pendingDestroy_.clear();
  input_.backKeyReleased = false;
  CompactLists();
  inFrame_ = false;
}

void World::RunFixedStep() {
  time_.inFixedStep = true;
  time_.fixedTime += time_.fixedDeltaTime;
  float saved = time_.deltaTime;
  // While the step runs, the frame's delta reads as the fixed step, so shared code gets the right
  // value from either kind of update. The saved value is put back for the rest of the frame.
  time_.deltaTime = time_.fixedDeltaTime;
  size_t n = lists_[2].size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = lists_[2][i]; c && c->awoken_) c->FixedUpdate();
  physics_->Step();
  time_.deltaTime = saved;
  time_.inFixedStep = false;
}

void World::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  // Closes the gaps in place and keeps the order: A, null, B becomes A, B, and B's remembered
  // index drops from 2 to 1. The start list is left out because each frame empties it.
  for (int l = 1; l < 4; ++l) {
    auto& v = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
      if (!v[r]) continue;
      v[r]->listIndex_[l] = static_cast<int>(w);
      v[w++] = v[r];
    }
    v.resize(w);
  }
}

void World::HierarchyChanged(bool nearCanvas, Transform* moved, Transform* oldParent) {
  ++hierarchyVersion_;
  BodyLinksChanged();
  if (!nearCanvas) return;
  ++canvasHierarchyVersion_;
  // a frame that rebuilds a whole screen is checked whole
  constexpr size_t kMaxMoves = 256;
  if (canvasMovesLost_) return;
  // The move after the 256th discards the whole list, since a partial one would mislead its
  // reader. Nothing more is recorded until TakeCanvasMoves resets the flag.
  if (canvasMoves_.size() >= kMaxMoves) {
    canvasMovesLost_ = true;
    canvasMoves_.clear();
    return;
  }
  canvasMoves_.push_back({RefBase(moved), RefBase(oldParent), oldParent != nullptr});
}

bool World::TakeCanvasMoves(std::vector<CanvasMove>& out) {
  out.clear();
  const bool known = !canvasMovesLost_;
  if (known) out.swap(canvasMoves_);
  canvasMoves_.clear();
  canvasMovesLost_ = false;
  return known;
}

void World::OnTransformMoved(Transform* t) {
  // The flag keeps a transform from being queued more than once however often it moves, and
  // DeleteTree relies on it to know whether the queue must be searched.
  if (t->queued_) return;
  t->queued_ = true;
  moved_.push_back(t);
}

void World::DispatchTrigger(GameObject& target, Collider& other) {
  if (!target.activeInHierarchy_) return;
  for (size_t i = 0; i < target.components_.size(); ++i) {
    Component* c = target.components_[i].get();
    // Whether the component is enabled is not asked, so a disabled one that has been awoken still
    // receives the trigger.
    if ((c->type_->hooks & kHookTrigger) && c->awoken_ && !c->destroyed_) c->OnTriggerEnter(other);
  }
}

void World::SetApplicationPaused(bool paused) {
  Scope scope(*this);
  for (GameObject* g : FindAllObjects())
    for (auto& c : g->components_)
      if ((c->type_->hooks & kHookPause) && c->awoken_) c->OnApplicationPause(paused);
}

void World::SetApplicationFocus(bool focused) {
  Scope scope(*this);
  for (GameObject* g : FindAllObjects())
    for (auto& c : g->components_)
      if ((c->type_->hooks & kHookFocus) && c->awoken_) c->OnApplicationFocus(focused);
}

std::vector<GameObject*> World::FindAllObjects() const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (!g->activeInHierarchy_) continue;
    out.push_back(g);
    auto& ch = g->transform_.children_;
    // Children are pushed last to first so that the first is popped next: a root A with children B
    // and C comes out as A, B, C. An inactive object is dropped together with everything below it.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return out;
}

void World::Quit() {
  Scope scope(*this);
  onQuit.Invoke();
  platform_->RequestQuit();
}

// ---------------------------------------------------------------- scene loading

std::vector<GameObject*> World::LoadScene(std::string_view path) {
  Scope scope(*this);
  auto j = content().LoadJson(path);
  ReadContext ctx;
  ctx.file = std::string(path);
  ctx.world = this;
  ctx.content = &content();
  if (!j->is_object() || !j->contains("objects") || !(*j)["objects"].is_array())
    ctx.Fail("a scene file is {\"objects\": [...]}");
  for (auto it = j->begin(); it != j->end(); ++it)
    if (it.key() != "objects") ctx.Fail("unknown member \"" + it.key() + "\" of a scene (objects)");
  std::vector<GameObject*> built;
  try {
    const Json& objs = (*j)["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
      ReadContext::Scope s(ctx, "objects[" + std::to_string(i) + "]");
      built.push_back(BuildInert(objs[i], ctx));
    }
    // References are resolved after all objects are built, so one may point to an object further
    // down the file. Paths are looked up among this scene's own roots, not those already in the
    // world.
    ResolveRefs(ctx, [&built](std::string_view p) { return FindBelowRoots(built, p); });
  } catch (...) {
    for (GameObject* g : built) DestroyImmediate(g);
    throw;
  }
  for (GameObject* g : built) {
    AddRoot(g);
    SettleActiveTree(*g);
  }
  // A separate loop, so that every root of the scene is registered and has its active flags
  // settled before the first Awake runs and looks for another.
  for (GameObject* g : built) BringToLife(*g);
  return built;
}

}  // namespace engine
