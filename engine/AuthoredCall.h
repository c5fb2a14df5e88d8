// Calls written in content: a target object, a component type on it, one of the operations that
// type declares callable, and a constant argument. Events, button clicks and clip ends carry them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Asset;
class Component;

// The constant argument of an authored call.
using CallArg = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, RefBase,
                             std::shared_ptr<const Asset>>;

struct CallableInfo;

struct AuthoredCall {
  RefBase target;          // the object whose component is called
  std::string component;   // registered type name
  std::string method;      // a callable operation of that type
  CallArg arg;
  // Runs the call; a target that is gone or a component that is missing logs a warning.
  void Invoke() const;
};

struct AuthoredCalls {
  std::vector<AuthoredCall> calls;
  void Invoke() const;
};

}  // namespace engine
