// Base of every behaviour attached to an object. The world calls a hook only on components
// whose type overrides it, so an idle component costs nothing per frame.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Type.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Rigidbody;
class RectTransform;
class Canvas;
class CanvasScaler;
class Graphic;
class WidgetGroup;
class RectMask;
class ILayoutElement;
class LayoutElement;
class HorizontalOrVerticalLayoutGroup;
class ContentSizeFitter;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // Starts a routine at once (it runs until its first wait). A routine started while the object
  // is inactive is refused with an error log, as is one started on a destroyed component.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  const TypeInfo& type() const { return *type_; }

  // Lifecycle hooks (public so that the world can tell which ones a type overrides).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}

 protected:
  // Leaves the per-frame hooks in `hooks` (update, fixed step, late update) out of the world's
  // lists while this component has nothing to do in them, and takes them back in when it has:
  // a list entry costs a call at every frame or step. Put back at the end of its list.
  void SkipHooks(uint32_t hooks);

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool listed_ = false;        // in the world's per-hook lists (active and enabled)
  uint32_t skippedHooks_ = 0;  // SkipHooks
  int listIndex_[4] = {-1, -1, -1, -1};  // start, update, fixed, late
  int routineCount_ = 0;
};

// Which hooks a concrete type overrides, found at compile time from its member pointers.
template <class T>
constexpr uint32_t HookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>) m |= kHookAwake;
  if constexpr (!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>) m |= kHookOnEnable;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTrigger;
  if constexpr (!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>) m |= kHookOnDisable;
  if constexpr (!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>) m |= kHookOnDestroy;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) m |= kHookPause;
  if constexpr (!std::is_same_v<decltype(&T::OnApplicationFocus), void (Component::*)(bool)>) m |= kHookFocus;
  return m;
}

// The classes the roles (engine/Type.h) name, bit i for the i-th.
template <class... Ts> struct RoleClassList {};
using RoleClasses = RoleClassList<Collider, Rigidbody, RectTransform, Canvas, CanvasScaler, Graphic, WidgetGroup,
                                  RectMask, ILayoutElement, LayoutElement, HorizontalOrVerticalLayoutGroup,
                                  ContentSizeFitter>;

template <class T, class... Ts>
constexpr uint32_t RolesOf(RoleClassList<Ts...>) {
  uint32_t bits = 0, bit = 1;
  ((bits |= std::is_base_of_v<Ts, T> ? bit : 0u, bit <<= 1), ...);
  return bits;
}
template <class T, class... Ts>
constexpr uint32_t RoleOf(RoleClassList<Ts...>) {
  uint32_t found = 0, bit = 1;
  ((found |= std::is_same_v<T, Ts> ? bit : 0u, bit <<= 1), ...);
  return found;
}

// Which engine roles a concrete type plays (a type derived from an incomplete one cannot exist,
// so the forward declarations above are enough).
template <class T>
constexpr uint32_t RolesOf() {
  return RolesOf<T>(RoleClasses{});
}
// The role that says a component is a T; 0 when T names no role (finding one then casts).
template <class T>
constexpr uint32_t RoleOf() {
  return RoleOf<T>(RoleClasses{});
}
static_assert(RoleOf<Collider>() == kRoleCollider && RoleOf<Rigidbody>() == kRoleBody &&
              RoleOf<RectTransform>() == kRoleRectTransform && RoleOf<Canvas>() == kRoleCanvas &&
              RoleOf<CanvasScaler>() == kRoleCanvasScaler && RoleOf<Graphic>() == kRoleGraphic &&
              RoleOf<WidgetGroup>() == kRoleWidgetGroup && RoleOf<RectMask>() == kRoleRectMask &&
              RoleOf<ILayoutElement>() == kRoleLayoutElement && RoleOf<LayoutElement>() == kRoleLayoutOverride &&
              RoleOf<HorizontalOrVerticalLayoutGroup>() == kRoleLayoutGroup &&
              RoleOf<ContentSizeFitter>() == kRoleContentSizeFitter,
              "the role list follows engine/Type.h's roles");

// The component as a T (a class it derives from or an interface it implements), as
// dynamic_cast<T*> answers. For one concrete type the answer and the pointer's adjustment never
// change, so the first cast's are kept per type record and T: finding components by a type that
// names no role walks objects' components without casting each of them.
inline constexpr uint32_t kCastCacheTypes = 512;
template <class T>
struct CastCache {
  // 0 not known yet, 2 not a T, odd: a T, (offset << 1) | 1 with the T's offset in bytes
  static inline std::atomic<int64_t> known[kCastCacheTypes];
};
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    const uint32_t i = c->type().castIndex;
    if (i == 0 || i >= kCastCacheTypes) return dynamic_cast<T*>(c);
    std::atomic<int64_t>& slot = CastCache<T>::known[i];
    const int64_t k = slot.load(std::memory_order_relaxed);
    if (k == 2) return nullptr;
    if (k & 1) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (k >> 1));
    T* t = dynamic_cast<T*>(c);
    const int64_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
    slot.store(t ? (offset * 2) | 1 : 2, std::memory_order_relaxed);
    return t;
  }
}

// Type record of T: the registered one, or a nameless one for types used only from code.
const TypeInfo& TypeInfoFor(std::type_index type, uint32_t hooks, uint32_t roles);
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo& info = TypeInfoFor(typeid(T), HookMaskOf<T>(), RolesOf<T>());
  return info;
}

}  // namespace engine
