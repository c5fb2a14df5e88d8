// Base of singleton components: the first instance of T created in a world registers itself;
// later ones warn and stay unregistered. Each instance, registered or not, then runs AwakeInstance.
#pragma once
#include <string>
#include <typeinfo>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Full name of a type as the game's log writes it, namespaces joined by dots
// ("Nerak.Toolkit.Pooling.PoolsManager").
std::string FullTypeName(const std::type_info& type);

template <class T>
class UniqueInstance : public engine::Component {
 public:
  // The registered instance in the current world, or null before the first one is created. A
  // registered instance that has been destroyed reads as none, like every handle.
  static T* Instance() {
    engine::World* w = engine::World::Current();
    return w ? w->Singleton<T>() : nullptr;
  }

  // Creation hook of the subclasses (they do not override Awake).
  virtual void AwakeInstance() {}
  // Destruction hook of the subclasses (they do not override OnDestroy).
  virtual void OnDestroyInstance() {}

  void Awake() final {
    engine::World* w = world();
    if (w->template Singleton<T>())
      engine::log::WarningWith(&gameObject(), "There is more than one instance of type " + FullTypeName(typeid(T)));
    else
      w->SetSingleton<T>(static_cast<T*>(this));
    AwakeInstance();
  }

  void OnDestroy() final {
    OnDestroyInstance();
    engine::World* w = world();
    if (w->template Singleton<T>() == static_cast<T*>(this)) w->SetSingleton<T>(nullptr);
  }
};

}  // namespace Nerak::Toolkit
