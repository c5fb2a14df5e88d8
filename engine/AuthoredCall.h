// Calls written in content: a target object, a component type on it, one of the operations that
// type declares callable, and a constant argument or the event's own value ("dynamic": a toggle's
// new state, an input field's text). Events, button clicks and clip ends carry them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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
  bool dynamic = false;    // takes the event's value instead of `arg`
  // Runs the call; a target that is gone or a component that is missing logs a warning.
  void Invoke(const CallArg* eventValue = nullptr) const;
};

struct AuthoredCalls {
  std::vector<AuthoredCall> calls;
  void Invoke(const CallArg* eventValue = nullptr) const;
};

// The value an event of these arguments hands to dynamic calls: its one argument when that is a
// bool, a number or a text.
template <class... Args>
struct EventValue {
  static constexpr bool available = false;
  static CallArg From(const Args&...) { return {}; }
};
template <class A>
struct EventValue<A> {
  using D = std::decay_t<A>;
  static constexpr bool available = std::is_arithmetic_v<D> || std::is_convertible_v<const D&, std::string_view>;
  static CallArg From(const A& a) {
    if constexpr (std::is_same_v<D, bool>) return a;
    else if constexpr (std::is_integral_v<D> && sizeof(D) <= 4) return static_cast<int32_t>(a);
    else if constexpr (std::is_integral_v<D>) return static_cast<int64_t>(a);
    else if constexpr (std::is_floating_point_v<D>) return static_cast<float>(a);
    else if constexpr (std::is_convertible_v<const D&, std::string_view>) return std::string(std::string_view(a));
    else return {};
  }
};

}  // namespace engine
