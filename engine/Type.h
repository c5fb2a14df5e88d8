// Run-time type records: the registered name of a component or asset type, its factory, which
// lifecycle hooks it overrides, its fields (from its one VisitFields declaration) and the
// operations it declares callable from content.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/AuthoredCall.h"

namespace engine {

class Component;
class Asset;
class Validation;
struct FieldOps;

enum Hook : uint32_t {
  kHookAwake = 1u << 0,
  kHookOnEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookUpdate = 1u << 3,
  kHookFixedUpdate = 1u << 4,
  kHookLateUpdate = 1u << 5,
  kHookTrigger = 1u << 6,
  kHookOnDisable = 1u << 7,
  kHookOnDestroy = 1u << 8,
  kHookPause = 1u << 9,
  kHookFocus = 1u << 10,
};

// What the engine's own systems must know of a component type without casting every component:
// the physics step keeps the colliders and bodies of each object in lists of their own, and the
// interface finds its rectangles, canvases, graphics and layout parts among an object's
// components every frame. A role says the type is, or derives from, the class it names (the
// list in engine/Component.h, in this order).
enum Role : uint32_t {
  kRoleCollider = 1u << 0,
  kRoleBody = 1u << 1,
  kRoleRectTransform = 1u << 2,
  kRoleCanvas = 1u << 3,
  kRoleCanvasScaler = 1u << 4,
  kRoleGraphic = 1u << 5,
  kRoleWidgetGroup = 1u << 6,
  kRoleRectMask = 1u << 7,
  kRoleLayoutElement = 1u << 8,       // ILayoutElement: sizes for layout groups
  kRoleLayoutOverride = 1u << 9,      // the LayoutElement component
  kRoleLayoutGroup = 1u << 10,        // HorizontalOrVerticalLayoutGroup
  kRoleContentSizeFitter = 1u << 11,
};

struct FieldInfo {
  std::string name;
  std::ptrdiff_t offset = 0;
  const FieldOps* ops = nullptr;
  // authoring limit of a numeric field (Range in engine/Fields.h)
  bool bounded = false;
  double min = 0, max = 0;
};

struct CallableInfo {
  std::string name;
  std::function<void(Component*, const CallArg&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  uint32_t hooks = 0;
  uint32_t roles = 0;
  bool isComponent = false;
  bool isAsset = false;
  // Dense number of a component type record (1, 2, ...; 0: none): the key of the cast caches
  // (ComponentCast in engine/Component.h).
  uint32_t castIndex = 0;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::shared_ptr<Asset>()> createAsset;
  std::vector<FieldInfo> fields;
  std::vector<CallableInfo> calls;
  // The type's own content checks (its Validate, engine/Validation.h), called with the component
  // or the asset; empty when it has none.
  void (*validateComponent)(const Component&, Validation&) = nullptr;
  void (*validateAsset)(const Asset&, Validation&) = nullptr;

  const FieldInfo* FindField(std::string_view n) const;
  const CallableInfo* FindCall(std::string_view n) const;
};

// The next castIndex, for a component type record being made.
uint32_t NextCastIndex();

// Registered types, filled while the program starts and read-only afterwards.
class TypeRegistry {
 public:
  static void Register(const TypeInfo* info);
  static const TypeInfo* FindByName(std::string_view name);
  static const TypeInfo* FindByType(std::type_index type);
  static std::vector<const TypeInfo*> All();
  // "unknown component type \"X\"" / "unknown asset type \"X\"", with the nearest registered names.
  static std::string UnknownComponent(std::string_view name);
  static std::string UnknownAsset(std::string_view name);
};

// How a type that was never registered is named in errors: its compiler name, and what to do.
std::string UnregisteredTypeName(std::type_index type);

}  // namespace engine
