// Timed routines as C++20 coroutines. A routine is started on a component, waits on game time,
// unscaled time, the next frame, the end of the frame or another routine, and is stopped by
// StopAllRoutines and when its component's object is deactivated or destroyed.
//
//   engine::Routine Blink(float delay) {
//     for (int i = 0; i < 3; ++i) { Show(); co_await engine::WaitSeconds{delay}; }
//   }
//   StartRoutine(Blink(0.5f));
#pragma once
#if !__has_include(<coroutine>) && __has_include(<experimental/coroutine>)
// Standard libraries of LLVM 14 (the browser build's, older phone SDKs') still keep coroutines
// in the experimental namespace; the compiler's support is complete (it warns that it finds them
// there), so the names are brought into std.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#else
#include <coroutine>
#endif
#include <exception>
#include <utility>

#include <cstddef>  // the frames' sizes

namespace engine {

class Component;
struct RoutineRunner;

enum class WaitKind { None, NextFrame, GameTime, UnscaledTime, EndOfFrame };

class Routine {
 public:
  struct promise_type {
    RoutineRunner* runner = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool startedByParent = false;  // true while the awaiting routine runs this one's first steps

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Frames come from a cache of freed ones kept by each thread: a game starts routines all the
    // time (every flying coin starts some), and once warm it allocates nothing for them.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(h_); }
  Handle handle() const { return h_; }
  Handle Release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it at once until its first wait; the awaiting routine goes on when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  // Runs the awaited routine at once; the awaiting one goes on without a pause when it finishes
  // there. Plain calls rather than handing over control by returning handles: that needs tail
  // calls, which the browser build's WebAssembly target does not have.
  bool await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  void Reset() {
    if (h_) { h_.destroy(); h_ = {}; }
  }
  Handle h_;
};

// Waits. Each resumes no earlier than the next frame, except WaitEndOfFrame (this frame's end).
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitSecondsUnscaled {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// Handle of a started routine, for stopping it alone.
struct RoutineId {
  unsigned long long value = 0;
  explicit operator bool() const { return value != 0; }
};

}  // namespace engine
