// The frames of timed routines, cached per thread by size class: a freed frame serves the next
// routine of about the same size. The cache holds only free memory, never game state. Under the
// address sanitizer frames go straight to the heap, so a use after the end stays visible.
#include <cstddef>
#include <new>
#include <vector>

#include "engine/Routine.h"

#if defined(__SANITIZE_ADDRESS__)
#define CD_ROUTINE_FRAMES_UNCACHED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CD_ROUTINE_FRAMES_UNCACHED 1
#endif
#endif

namespace engine {

namespace {

constexpr std::size_t kGrain = 64;    // bytes between size classes
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are cached

// Readable while the thread ends (trivially destructible): frames freed after the cache itself
// has gone go straight back to the heap.
thread_local bool tCacheGone = false;

struct FrameCache {
  std::vector<void*> free[kClasses];
  ~FrameCache() {
    tCacheGone = true;
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

[[maybe_unused]] FrameCache& Cache() {
  thread_local FrameCache cache;
  return cache;
}

[[maybe_unused]] std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
#ifndef CD_ROUTINE_FRAMES_UNCACHED
  const std::size_t c = ClassOf(size);
  if (c < kClasses && !tCacheGone) {
    std::vector<void*>& list = Cache().free[c];
    if (!list.empty()) {
      void* p = list.back();
      list.pop_back();
      return p;
    }
    return ::operator new((c + 1) * kGrain);
  }
#endif
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#ifndef CD_ROUTINE_FRAMES_UNCACHED
  const std::size_t c = ClassOf(size);
  if (c < kClasses && !tCacheGone) {
    try {
      Cache().free[c].push_back(frame);
      return;
    } catch (...) {
      // no room to remember it: give it back
    }
  }
#endif
  ::operator delete(frame);
}

}  // namespace engine
