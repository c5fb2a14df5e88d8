// Engine costs: one frame of a large world, cloning a template, trigger detection among many
// triggers, and heap allocations in a steady-state frame (counted by replacing operator new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "engine/AnimationCurve.h"
#include "engine/Animator.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "BenchAllocations.h"

// ---------------------------------------------------------------- allocation counting

namespace {
// Process-wide count that the replaced operators new raise and nothing resets, so the benchmarks
// read it before and after the measured stretch and use the difference. Allocations made on any
// thread in between are counted too. Relaxed order is enough because only the total matters; no
// other data is published through it.
std::atomic<uint64_t> gAllocations{0};
}
uint64_t BenchAllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// The count goes up before malloc runs, so a failed request is counted as well. malloc(0) may
// return null, which would be taken for exhaustion and throw, so a request of size 0 asks for 1
// byte.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Blocks come from malloc above, so all the delete forms, sized or not, must end in free, which
// accepts null. Frees are not counted: the counter tells how often memory was requested, not how
// much is still held.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// ---------------------------------------------------------------- components of the bench worlds

class BenchUpdater : public Component {
 public:
  float speed = 1.f;
  float value = 0.f;
  void Update() override { value += speed * world()->time().deltaTime; }
  template <class V> void VisitFields(V& v) { v("speed", speed); }
};
ENGINE_COMPONENT(BenchUpdater);

// Authored data only, no hooks: costs nothing per frame.
class BenchTag : public Component {
 public:
  std::string label = "pickup";
  int points = 10;
  bool rare = false;
  template <class V> void VisitFields(V& v) {
    v("label", label);
    v("points", points);
    v("rare", rare);
  }
};
ENGINE_COMPONENT(BenchTag);

class BenchMover : public Component {
 public:
  float speed = 2.f;
  Vector3 axis{0, 1, 0};
  Ref<Transform> target;
  void Update() override {}
  template <class V> void VisitFields(V& v) {
    v("speed", speed);
    v("axis", axis);
    v("target", target);
  }
};
ENGINE_COMPONENT(BenchMover);

class BenchContacts : public Component {
 public:
  // Entries only, and never reset, so the figure the benchmarks report also includes those from
  // their warm-up steps.
  int count = 0;
  void OnTriggerEnter(Collider&) override { ++count; }
};
ENGINE_COMPONENT(BenchContacts);

class BenchTicker : public Component {
 public:
  int ticks = 0;
  // Start calls this once and the loop never ends, so one coroutine serves the whole run and no
  // new one is started in the measured frames. At 1/60 s a frame, the 0.05 s wait resumes it about
  // every third frame.
  Routine Tick() {
    for (;;) {
      co_await WaitSeconds{0.05f};
      ++ticks;
    }
  }
  void Start() override { StartRoutine(Tick()); }
};
ENGINE_COMPONENT(BenchTicker);

// Console logging is off so that printing is not part of the timings. No World::Scope is left open
// here; callers that go on to create objects open their own.
std::unique_ptr<World> MakeWorld() {
  auto w = std::make_unique<World>(std::make_unique<HeadlessPlatform>());
  w->logger().console = false;
  return w;
}

// 10,000 objects: 100 roots of 100 objects each, every object with an idle component, 100 of
// them with an Update.
void BuildLargeWorld(World& w) {
  World::Scope scope(w);
  for (int r = 0; r < 100; ++r) {
    GameObject* root = w.CreateGameObject("Root");
    root->AddComponent<BenchTag>();
    root->AddComponent<BenchUpdater>();
    // Starts at 1 because the root is the hundredth object of its group: 100 * (1 + 99) = 10,000.
    // Only roots get the updater, hence 100 updates.
    for (int c = 1; c < 100; ++c) {
      GameObject* go = w.CreateGameObject("Child", &root->transform());
      go->transform().SetLocalPosition({static_cast<float>(c), 0, static_cast<float>(r)});
      go->AddComponent<BenchTag>();
    }
  }
}

void BM_Frame10000Objects100Updates(benchmark::State& state) {
  auto w = MakeWorld();
  BuildLargeWorld(*w);
  // Frames run before the timing, so work done only in a new world's first frames stays out of the
  // result.
  for (int i = 0; i < 10; ++i) w->Step(1.f / 60.f);
  for (auto _ : state) w->Step(1.f / 60.f);
  state.counters["objects"] = static_cast<double>(w->liveObjectCount());
}
BENCHMARK(BM_Frame10000Objects100Updates)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- cloning

// 50 objects (a root, 7 children with 6 children each), two components on each; the movers
// point at objects inside the template, so every clone remaps them.
GameObject* BuildTemplate(World& w) {
  GameObject* root = w.CreateDetached("Template");
  std::vector<GameObject*> all{root};
  for (int i = 0; i < 7; ++i) {
    GameObject* c = w.CreateDetached("Part");
    c->transform().SetParent(&root->transform(), false);
    all.push_back(c);
    for (int j = 0; j < 6; ++j) {
      GameObject* g = w.CreateDetached("Piece");
      g->transform().SetParent(&c->transform(), false);
      all.push_back(g);
    }
  }
  // A second pass, because targets may lie later in the list: object 0 points at object 3. With 50
  // objects, i * 7 + 3 wraps (i = 7 gives 52 % 50 = 2) and, 7 sharing no factor with 50, each
  // object is the target of exactly one mover, never its own.
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->AddComponent<BenchTag>();
    auto* m = all[i]->AddComponent<BenchMover>();
    m->target = &all[(i * 7 + 3) % all.size()]->transform();
  }
  return root;
}

// Clones into the large world, the oldest clone destroyed once `range(0)` of them are alive (as
// levels and pools do); only Instantiate is timed.
void BM_Clone50ObjectsWith100Components(benchmark::State& state) {
  auto w = MakeWorld();
  BuildLargeWorld(*w);
  World::Scope scope(*w);
  w->SetPlaying(false);  // destruction at once
  GameObject* tpl = BuildTemplate(*w);
  const size_t live = static_cast<size_t>(state.range(0));
  std::vector<GameObject*> clones;
  size_t oldest = 0;
  uint64_t allocs = 0;
  for (auto _ : state) {
    // The counter is read outside the two clock readings, so reading it is not timed. Growth of
    // the clones list and the destruction below fall outside both measurements.
    uint64_t a0 = gAllocations.load(std::memory_order_relaxed);
    auto t0 = std::chrono::steady_clock::now();
    GameObject* c = w->Instantiate(*tpl, nullptr, Vector3(0, 0, 5), QuatIdentity());
    auto t1 = std::chrono::steady_clock::now();
    allocs += gAllocations.load(std::memory_order_relaxed) - a0;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    // The list fills up to `live`, then works as a ring. With 16, the 17th clone replaces slot 0
    // and `oldest` moves to 1, returning to 0 after slot 15. `live` must be at least 1, or
    // clones[oldest] would index an empty list.
    if (clones.size() < live) {
      clones.push_back(c);
    } else {
      w->DestroyImmediate(clones[oldest]);
      clones[oldest] = c;
      oldest = (oldest + 1) % live;
    }
  }
  state.counters["allocs_per_clone"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  for (GameObject* c : clones) w->DestroyImmediate(c);
}
// UseManualTime makes the library use the time given to SetIterationTime; otherwise the
// destruction in the loop would count as well.
BENCHMARK(BM_Clone50ObjectsWith100Components)->Arg(1)->Arg(16)->Arg(256)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- triggers

// 5,000 static triggers of all three shapes along 2 km of track, and one body running along it.
void BuildTrack(World& w, GameObject*& body) {
  World::Scope scope(w);
  Random rng(3);
  auto uni = [&](float a, float b) { return a + (b - a) * static_cast<float>(rng.NextDouble()); };
  for (int i = 0; i < 5000; ++i) {
    GameObject* z = w.CreateGameObject("Trigger");
    // Braces evaluate their elements left to right, so x, y and z take their random draws in a
    // fixed order and the constant seed lays out the same track each run.
    z->transform().SetPosition({uni(-3, 3), uni(0, 1), uni(0, 2000)});
    z->transform().SetRotation(Euler({0, uni(0, 360), 0}));
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = z->AddComponent<BoxCollider>(); break;
      case 1: c = z->AddComponent<SphereCollider>(); break;
      default: c = z->AddComponent<CapsuleCollider>(); break;
    }
    c->isTrigger = true;
  }
  body = w.CreateGameObject("Player");
  body->AddComponent<Rigidbody>();
  body->AddComponent<BenchContacts>();
  // The collider sits on a child while the Rigidbody and the contact counter are on the parent, so
  // the count depends on the child's trigger events being delivered to the body's object.
  GameObject* feet = w.CreateGameObject("Feet", &body->transform());
  feet->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
}

void BM_TriggerStepOneBody5000Triggers(benchmark::State& state) {
  auto w = MakeWorld();
  World::Scope scope(*w);
  GameObject* body = nullptr;
  BuildTrack(*w, body);
  // An untimed first step takes in the 5,000 new triggers before measuring starts.
  w->physics().Step();
  float z = 0.f;
  size_t tests = 0, steps = 0;
  for (auto _ : state) {
    z += 0.2f;  // 10 m/s at 50 steps a second
    if (z > 2000.f) z = 0.f;
    // The sideways swing of 2.5 stays within the 3 units over which triggers are spread, and
    // repeats about every 63 units of z, so the body meets triggers across the track's width. Only
    // physics is stepped here, not the whole world.
    body->transform().SetPosition({std::sin(z * 0.1f) * 2.5f, 0, z});
    w->physics().Step();
    tests += w->physics().narrowTestsLastStep();
    ++steps;
  }
  state.counters["contacts"] = static_cast<double>(body->GetComponent<BenchContacts>()->count);
  state.counters["shape_tests_per_step"] = steps ? static_cast<double>(tests) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_TriggerStepOneBody5000Triggers)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- allocations

// The large world, plus routines, an animator playing a looping clip and a body running through
// triggers: once warmed up, a frame allocates nothing.
void BM_SteadyFrameAllocations(benchmark::State& state) {
  auto w = MakeWorld();
  BuildLargeWorld(*w);
  GameObject* body = nullptr;
  BuildTrack(*w, body);
  {
    World::Scope scope(*w);
    for (int i = 0; i < 10; ++i) w->CreateGameObject("Ticker")->AddComponent<BenchTicker>();
    GameObject* swing = w->CreateGameObject("Swing");
    // Kept inactive until the parameter, clip and state are in place, so the animator is first
    // activated with its setup complete.
    swing->SetActive(false);
    auto* a = swing->AddComponent<Animator>();
    a->AddParameter("Fast", AnimatorControllerParameterType::Bool);
    auto clip = std::make_shared<AnimationClip>();
    clip->loop = true;
    clip->channels.push_back({"", AnimatedProperty::EulerY, AnimationCurve::Linear(0, 0, 1, 360)});
    clip->channels.push_back({"", AnimatedProperty::PositionY, AnimationCurve::EaseInOut(0, 0, 1, 2)});
    AnimatorState st;
    st.name = "Spin";
    st.clip = clip;
    a->states.push_back(st);
    swing->SetActive(true);
  }
  float z = 0.f;
  auto frame = [&] {
    // 0.25 is exact in binary, so z gathers no rounding error; a lap takes 8,000 frames.
    z += 0.25f;
    if (z > 2000.f) z = 0.f;
    body->transform().SetPosition({0, 0, z});
    w->Step(1.f / 60.f);
  };
  // 600 frames are 10 s of game time: the body covers 150 units, the one-second clip loops about
  // ten times and each ticker resumes about 200 times. The counter is read only after this,
  // leaving setup and warm-up out of allocs_per_frame.
  for (int i = 0; i < 600; ++i) frame();  // every list and buffer at its working size
  uint64_t before = gAllocations.load(std::memory_order_relaxed);
  int64_t frames = 0;
  for (auto _ : state) {
    frame();
    ++frames;
  }
  uint64_t allocs = gAllocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
  state.counters["contacts"] = static_cast<double>(body->GetComponent<BenchContacts>()->count);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
