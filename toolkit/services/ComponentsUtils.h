// Lookups of components that a component needs, filling a slot only when it is still empty.
#pragma once
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

namespace Nerak::Toolkit {

struct ComponentsUtils {
  // The component of type T on parent's own object, or null.
  template <class T>
  static T* GetRequiredComponent(const engine::Component& parent) {
    return parent.GetComponent<T>();
  }
  // True when the slot already holds a live component; otherwise fills it from parent's own object
  // and says whether one was found.
  template <class T>
  static bool GetRequiredComponent(const engine::Component& parent, engine::Ref<T>& slot) {
    if (slot) return true;
    slot = GetRequiredComponent<T>(parent);
    return static_cast<bool>(slot);
  }
  template <class T>
  static bool GetRequiredComponent(const engine::Component& parent, T*& slot) {
    if (slot) return true;
    slot = GetRequiredComponent<T>(parent);
    return slot != nullptr;
  }
  // The first one on the object or its active descendants.
  template <class T>
  static bool GetRequiredComponentInChildren(const engine::Component& parent, engine::Ref<T>& slot) {
    if (slot) return true;
    slot = parent.GetComponentInChildren<T>();
    return static_cast<bool>(slot);
  }
  template <class T>
  static bool GetRequiredComponentInChildren(const engine::Component& parent, T*& slot) {
    if (slot) return true;
    slot = parent.GetComponentInChildren<T>();
    return slot != nullptr;
  }
  // The first one on the object or its active ancestors.
  template <class T>
  static bool GetRequiredComponentInParent(const engine::Component& parent, engine::Ref<T>& slot) {
    if (slot) return true;
    slot = parent.GetComponentInParent<T>();
    return static_cast<bool>(slot);
  }
  template <class T>
  static bool GetRequiredComponentInParent(const engine::Component& parent, T*& slot) {
    if (slot) return true;
    slot = parent.GetComponentInParent<T>();
    return slot != nullptr;
  }
};

}  // namespace Nerak::Toolkit
