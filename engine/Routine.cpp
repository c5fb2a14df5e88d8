// Timed routines: the coroutine glue of Routine and its waits, and the world's list of running
// routines, started, stopped and resumed at their points of the frame.
#include "engine/Routine.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RoutineRunner.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- routines

void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  // The frame stays suspended here, neither freed nor run on, so the error in its promise can
  // still be read by the parent's await_resume or by EndRoutine.
  auto& p = h.promise();
  if (p.continuation) {
    // finished within the parent's await: the parent sees it done and goes on by itself
    if (!p.startedByParent) p.continuation.resume();
    return;
  }
  // Only the outermost routine has no continuation. Its record is merely marked, since its frame
  // is still on the call stack; EndRoutine destroys it once resume has returned.
  if (p.runner) p.runner->done = true;
}

bool Routine::await_suspend(Handle parent) noexcept {
  auto& p = h_.promise();
  // Sharing the parent's runner lets a wait at any depth of nesting write to the one record the
  // world looks at.
  p.runner = parent.promise().runner;
  p.continuation = parent;
  p.startedByParent = true;
  h_.resume();
  // Cleared once the first run returns: a child that ends in a later frame must resume the parent
  // itself.
  p.startedByParent = false;
  // False means the child has already finished, and the parent goes on without suspending.
  return !h_.done();
}

void Routine::await_resume() {
  // Passes the child's exception to the parent, which may catch it; uncaught, it climbs level by
  // level to the root's promise.
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

static void SetWait(Routine::Handle h, WaitKind kind, float seconds) {
  RoutineRunner* r = h.promise().runner;
  if (!r) return;
  World& w = CurrentWorld();
  // The innermost routine is the one to resume, not the root. WaitSeconds{0.5} at time 10 in frame
  // 100 sets until to 10.5 and sinceFrame to 100.
  r->leaf = h;
  r->wait = kind;
  r->sinceFrame = w.time().frameCount;
  if (kind == WaitKind::GameTime) r->until = w.time().time + seconds;
  if (kind == WaitKind::UnscaledTime) r->until = w.time().unscaledTime + seconds;
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::GameTime, seconds); }
void WaitSecondsUnscaled::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::UnscaledTime, seconds); }
void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::NextFrame, 0); }
void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::EndOfFrame, 0); }

static void ReportRoutineError(RoutineRunner& r) {
  auto& p = r.root.handle().promise();
  if (!p.error) return;
  try {
    std::rethrow_exception(p.error);
  } catch (const std::exception& e) {
    log::ErrorWith(r.owner ? &r.owner->gameObject() : nullptr, std::string("Routine failed: ") + e.what());
  } catch (...) {
    log::ErrorWith(r.owner ? &r.owner->gameObject() : nullptr, "Routine failed");
  }
  p.error = nullptr;
}

void World::EndRoutine(RoutineRunner& r) {
  // Reported first, while the promise and the owner are still there. Resetting root then destroys
  // the frame, and the record stays listed as done until ResumeRoutines sweeps it.
  ReportRoutineError(r);
  r.done = true;
  if (r.owner) --r.owner->routineCount_;
  r.owner = nullptr;
  r.root = Routine();
}

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner || owner->destroyed_ || !owner->gameObject().isLive()) {
    log::Error("Coroutine couldn't be started because the the game object '{0}' is inactive!",
               owner ? owner->name() : std::string("?"));
    return {};
  }
  Scope scope(*this);
  std::unique_ptr<RoutineRunner> r;
  if (freeRunners_.empty()) {
    r = std::make_unique<RoutineRunner>();
  } else {
    r = std::move(freeRunners_.back());
    freeRunners_.pop_back();
    *r = RoutineRunner{};
  }
  r->owner = owner;
  r->id = nextRoutineId_++;
  r->root = std::move(routine);
  r->root.handle().promise().runner = r.get();
  r->leaf = r->root.handle();
  RoutineRunner* raw = r.get();
  // Listed before its first steps run, so that a stop called from within them finds it. The runner
  // itself stays put on the heap when the list grows.
  routines_.push_back(std::move(r));
  ++owner->routineCount_;
  raw->running = true;
  raw->leaf.resume();
  raw->running = false;
  RoutineId id{raw->id};
  if (raw->done || raw->stopRequested) EndRoutine(*raw);
  return id;
}

void World::StopRoutines(Component* owner) {
  for (auto& r : routines_) {
    if (r->owner != owner || r->done) continue;
    if (r->running) {
      // A running frame cannot be destroyed under its own feet; whoever resumed it ends it when
      // control comes back.
      r->stopRequested = true;
      continue;
    }
    EndRoutine(*r);
  }
}

void World::StopRoutine(Component* owner, RoutineId id) {
  for (auto& r : routines_) {
    if (r->id != id.value || r->owner != owner || r->done) continue;
    if (r->running) {
      r->stopRequested = true;
      return;
    }
    EndRoutine(*r);
  }
}

void World::ResumeRoutines(int phase) {
  // Routines started during this pass lie beyond n and are not visited by it.
  size_t n = routines_.size();
  bool anyDone = false;
  for (size_t i = 0; i < n; ++i) {
    RoutineRunner* r = routines_[i].get();
    if (r->done) { anyDone = true; continue; }
    bool due = false;
    int64_t f = time_.frameCount;
    switch (r->wait) {
      case WaitKind::EndOfFrame: due = phase == 1; break;
      case WaitKind::NextFrame: due = phase == 0 && f > r->sinceFrame; break;
      // The frame test makes even a wait of zero seconds last until the next frame; the small
      // tolerance absorbs rounding in the summed time.
      case WaitKind::GameTime: due = phase == 0 && f > r->sinceFrame && time_.time + 1e-9 >= r->until; break;
      case WaitKind::UnscaledTime:
        due = phase == 0 && f > r->sinceFrame && time_.unscaledTime + 1e-9 >= r->until;
        break;
      case WaitKind::None: due = phase == 0; break;
    }
    if (!due) continue;
    // Cleared before resuming, because the routine's next wait sets it again.
    r->wait = WaitKind::None;
    r->running = true;
    r->leaf.resume();
    r->running = false;
    if (r->done || r->stopRequested) {
      EndRoutine(*r);
      anyDone = true;
    }
  }
  if (anyDone) {
    // the runners of ended routines are kept for the next starts
    size_t kept = 0;
    // With the first and third of four ended, the second moves to slot 0 and the fourth to slot 1,
    // keeping their order.
    for (size_t i = 0; i < routines_.size(); ++i) {
      if (routines_[i]->done)
        freeRunners_.push_back(std::move(routines_[i]));
      else if (kept++ != i)
        routines_[kept - 1] = std::move(routines_[i]);
    }
    routines_.resize(kept);
  }
}

}  // namespace engine
