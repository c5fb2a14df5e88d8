// Events: listeners called in subscription order. A listener added while the event runs is called
// from the next raise on. Authored listeners (written in content) are kept apart so that cloning
// copies them and never the listeners added in code.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/AuthoredCall.h"

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  Event() = default;
  Event(const Event& o) : authored(o.authored) {}
  Event& operator=(const Event& o) {
    authored = o.authored;
    return *this;
  }

  void AddListener(Listener l) { listeners_.push_back(std::make_unique<Listener>(std::move(l))); }
  Event& operator+=(Listener l) { AddListener(std::move(l)); return *this; }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size() + authored.calls.size(); }
  bool HasListeners() const { return ListenerCount() > 0; }

  void Invoke(Args... args) {
    if (!authored.calls.empty()) {
      if constexpr (EventValue<Args...>::available) {
        CallArg value = EventValue<Args...>::From(args...);
        authored.Invoke(&value);
      } else {
        authored.Invoke();
      }
    }
    size_t n = listeners_.size();
    for (size_t i = 0; i < n; ++i) {
      // the listener itself stays put if another one is added meanwhile
      Listener* l = listeners_[i].get();
      (*l)(args...);
    }
  }
  void operator()(Args... args) { Invoke(args...); }

  AuthoredCalls authored;

 private:
  std::vector<std::unique_ptr<Listener>> listeners_;
};

}  // namespace engine
