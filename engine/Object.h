// Base of everything that lives in a world (objects and components) and the handles that refer
// to them: a Ref reads as none once its target is destroyed, never as a dangling pointer.
#pragma once
#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique in its world for as long as the world lives; pools key on it.
  int32_t GetInstanceID() const { return instanceId_; }
  World* world() const { return world_; }
  bool IsDestroyed() const { return destroyed_; }

 private:
  friend class World;
  friend class RefBase;
  friend class GameObject;
  World* world_ = nullptr;
  int32_t instanceId_ = 0;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool destroyed_ = false;       // destruction requested (deferred) or done
  mutable Object* cloneTarget_ = nullptr;  // set on a source object while it is being cloned
  friend struct CloneContext;
};

// A world's table of objects, as handles read it: a slot holds its object while the generation
// matches the handle's.
struct ObjectSlot {
  Object* obj = nullptr;
  uint32_t gen = 1;
};

namespace detail {
// The world current on this thread (World::Scope): its handle and its table, so that a handle
// into it is resolved inline without the table of worlds. A world is current only on the thread
// that runs it, and it clears this before it goes.
struct CurrentTable {
  // With no world current, a handle no handle has: an empty one is (0, 0) and a world's slot is
  // never 0, so one comparison of both halves tells a handle into the current world.
  uint32_t worldSlot = 0;
  uint32_t worldGen = ~0u;
  const std::vector<ObjectSlot>* slots = nullptr;
  uint64_t world() const { return (static_cast<uint64_t>(worldGen) << 32) | worldSlot; }
};
extern thread_local constinit CurrentTable tCurrentTable;
}  // namespace detail

// Type-erased handle: the target's world and its place in it, each with the generation it had
// when the handle was made. Worlds are looked up in a table of their own, so a handle that
// outlives its world (or its target) reads as none instead of touching freed memory.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) { Set(o); }
  void Set(const Object* o);
  void Reset() { worldSlot_ = 0; worldGen_ = 0; slot_ = 0; gen_ = 0; }
  Object* GetObject() const {
    const detail::CurrentTable& t = detail::tCurrentTable;
    if (((static_cast<uint64_t>(worldGen_) << 32) | worldSlot_) != t.world()) return GetObjectElsewhere();
    // No bounds test: a handle gets its slot only from an object of its world (Set), and a
    // world's slot table never shrinks, so a handle into the current world is inside it.
    const ObjectSlot& s = (*t.slots)[slot_];
    assert(slot_ < t.slots->size());
    return s.gen == gen_ ? s.obj : nullptr;
  }
  bool operator==(const RefBase& o) const { return GetObject() == o.GetObject(); }

 protected:
  Object* GetObjectElsewhere() const;  // a handle into another world, or none
  uint32_t worldSlot_ = 0;
  uint32_t worldGen_ = 0;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : RefBase(AsObject(p)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : RefBase(AsObject(static_cast<T*>(o.get()))) {}

  T* get() const { return FromObject(GetObject()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  Ref& operator=(T* p) { Set(AsObject(p)); return *this; }
  Ref& operator=(std::nullptr_t) { Reset(); return *this; }

  static const Object* AsObject(const T* p) { return p ? static_cast<const Object*>(p) : nullptr; }
  static T* FromObject(Object* o) { return o ? static_cast<T*>(o) : nullptr; }
};

}  // namespace engine
