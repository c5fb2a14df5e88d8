// Field declarations of authored types. Every authored component, asset and record declares its
// fields once:
//
//   template <class V> void VisitFields(V& v) { Base::VisitFields(v); v("speed", speed); v("template", template_); }
//
// and, for operations that content may call (buttons, clip ends, events):
//
//   template <class C> static void VisitCalls(C& c) { c("Go", &AppController::Go); }
//
// A count that drives loops or allocations gets an authoring limit, which loading enforces (and so
// the content checker, which loads everything):
//
//   v("sectionCount", sectionCount, engine::Range{0, 500});
//
// The same declarations serve JSON loading, cloning (references inside a template remapped to the
// clone), the save file and inspection. Supported field types: bool, integers, float, double,
// enums, std::string, Vector2/3/4, Quaternion, std::vector of any of these, records with their own
// VisitFields, Ref<T> to objects and components, TemplateRef<T>, std::shared_ptr<const T> for
// definition assets, Event<...> (authored listeners), and any type with a FieldTraits
// specialisation (engine/Serialize.h).
#pragma once
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/Range.h"

namespace engine {

class GameObject;
GameObject* LoadTemplateRoot(std::string_view path);  // in the current world

// Reference to a template held by a shared definition asset: the file's path, resolved in the
// current world's template library (templates are built per world).
template <class T>
class TemplateRef {
 public:
  TemplateRef() = default;
  explicit TemplateRef(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  bool empty() const { return path_.empty(); }
  explicit operator bool() const { return !path_.empty(); }
  // The template's component T (its root object for T = GameObject); null when unset.
  T* get() const;
  T* operator->() const { return get(); }
  bool operator==(const TemplateRef& o) const { return path_ == o.path_; }

 private:
  std::string path_;
};

}  // namespace engine

#include "engine/GameObject.h"
namespace engine {
template <class T>
T* TemplateRef<T>::get() const {
  if (path_.empty()) return nullptr;
  GameObject* root = LoadTemplateRoot(path_);
  if (!root) return nullptr;
  if constexpr (std::is_same_v<T, GameObject>)
    return root;
  else
    return root->GetComponent<T>();
}
}  // namespace engine
