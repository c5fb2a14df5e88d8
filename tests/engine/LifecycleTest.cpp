// Lifecycle order, activation rules, deferred destruction and dead references.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using namespace engine;

namespace {

std::vector<std::string>* gTrace = nullptr;

class Tracer : public Component {
 public:
  std::string tag = "t";
  void Awake() override { gTrace->push_back(tag + ".Awake"); }
  void OnEnable() override { gTrace->push_back(tag + ".OnEnable"); }
  void Start() override { gTrace->push_back(tag + ".Start"); }
  void Update() override { gTrace->push_back(tag + ".Update"); }
  void OnDisable() override { gTrace->push_back(tag + ".OnDisable"); }
  void OnDestroy() override { gTrace->push_back(tag + ".OnDestroy"); }
  template <class V> void VisitFields(V& v) { v("tag", tag); }
};
ENGINE_COMPONENT(Tracer);

struct WorldFixture : ::testing::Test {
  std::vector<std::string> trace;
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  WorldFixture() { gTrace = &trace; }
  ~WorldFixture() override { gTrace = &trace; }
};

TEST_F(WorldFixture, HooksRunInFrameOrder) {
  auto* go = world.CreateGameObject("A");
  auto* t = go->AddComponent<Tracer>();
  t->tag = "a";
  // Awake and OnEnable ran at creation with the default tag
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  trace.clear();
  world.Step();
  world.Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"a.Start", "a.Update", "a.Update"}));
}

// Finding components by a class or an interface keeps each concrete type's cast: the answers and
// the pointers must be dynamic_cast's, for a cross-cast with an offset, a derived type, a type
// that is neither, and a type used only from code, asked again after the first answer.
struct Greeter {
  virtual ~Greeter() = default;
  virtual int Greet() const = 0;
};
class Base : public Component {};
class Loud : public Base, public Greeter {
 public:
  int Greet() const override { return 7; }
};
class Plain : public Component {};
ENGINE_COMPONENT(Loud);

TEST_F(WorldFixture, FindingByClassOrInterfaceAnswersAsACast) {
  auto* go = world.CreateGameObject("A");
  auto* plain = go->AddComponent<Plain>();  // a type the registry does not hold
  auto* loud = go->AddComponent<Loud>();
  for (int round = 0; round < 2; ++round) {
    Greeter* g = go->GetComponent<Greeter>();
    ASSERT_EQ(g, dynamic_cast<Greeter*>(static_cast<Component*>(loud)));
    EXPECT_NE(static_cast<void*>(g), static_cast<void*>(static_cast<Component*>(loud)));
    EXPECT_EQ(g->Greet(), 7);
    EXPECT_EQ(go->GetComponent<Base>(), loud);
    EXPECT_EQ(go->GetComponent<Plain>(), plain);
    std::vector<Base*> bases;
    go->GetComponents(bases);
    EXPECT_EQ(bases, std::vector<Base*>{loud});
  }
  auto* other = world.CreateGameObject("B");
  other->AddComponent<Plain>();
  EXPECT_EQ(other->GetComponent<Greeter>(), nullptr);
  EXPECT_EQ(other->GetComponent<Base>(), nullptr);
}

TEST_F(WorldFixture, InactiveObjectAwakesOnFirstActivation) {
  auto* parent = world.CreateGameObject("P");
  parent->SetActive(false);
  auto* child = world.CreateGameObject("C", &parent->transform());
  child->AddComponent<Tracer>();
  EXPECT_TRUE(trace.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(trace.back(), "t.OnDisable");
}

TEST_F(WorldFixture, DestroyIsDeferredAndRefsGoDead) {
  auto* go = world.CreateGameObject("A");
  auto* t = go->AddComponent<Tracer>();
  Ref<Tracer> ref(t);
  Ref<GameObject> goRef(go);
  world.Step();
  trace.clear();
  world.Destroy(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(trace, (std::vector<std::string>{"t.Update", "t.OnDisable", "t.OnDestroy"}));
}

struct Pointer : public Component {
  Ref<Transform> target;
  Ref<GameObject> outside;
  template <class V> void VisitFields(V& v) {
    v("target", target);
    v("outside", outside);
  }
};
ENGINE_COMPONENT(Pointer);

TEST_F(WorldFixture, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
  auto* outside = world.CreateGameObject("Outside");
  auto* root = world.CreateGameObject("Root");
  auto* child = world.CreateGameObject("Child", &root->transform());
  auto* p = root->AddComponent<Pointer>();
  p->target = &child->transform();
  p->outside = outside;
  auto* clone = world.Instantiate(*root);
  auto* cp = clone->GetComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->target.get(), &clone->transform().GetChild(0)->gameObject().transform());
  EXPECT_NE(cp->target.get(), &child->transform());
  EXPECT_EQ(cp->outside.get(), outside);
}

}  // namespace

namespace {

// Known to code only: a clone cannot make one.
class Unlisted : public Component {};

TEST_F(WorldFixture, AFailedCloneLeavesNothingBehind) {
  auto* root = world.CreateGameObject("Root");
  for (int i = 0; i < 3; ++i) world.CreateGameObject("Part", &root->transform())->AddComponent<Tracer>();
  world.CreateGameObject("Odd", root->transform().GetChild(1))->AddComponent<Unlisted>();
  size_t before = world.liveObjectCount();
  trace.clear();
  EXPECT_THROW(world.Instantiate(*root), AuthoringError);
  EXPECT_EQ(world.liveObjectCount(), before);
  EXPECT_EQ(world.roots().size(), 1u);
  EXPECT_TRUE(trace.empty());  // nothing of the clone woke up
  // the original can still be cloned once the odd part is gone
  world.DestroyImmediate(&root->transform().GetChild(1)->GetChild(0)->gameObject());
  EXPECT_NE(world.Instantiate(*root), nullptr);
}

}  // namespace

namespace {

// Reads the game time in a fixed step, in its trigger-like hook of the same step and in Update.
struct Clock : public Component {
  std::vector<double> fixed, update;
  std::vector<float> fixedDelta;
  void FixedUpdate() override {
    fixed.push_back(world()->time().time);
    fixedDelta.push_back(world()->time().deltaTime);
  }
  void Update() override { update.push_back(world()->time().time); }
};
ENGINE_COMPONENT(Clock);

// Every read of game time within one frame gives the same value, fixed steps included: a pickup
// stamped in a fixed step and checked in Update must not look a frame old.
TEST_F(WorldFixture, FixedStepsReadTheTimeOfTheirFrame) {
  world.time().fixedDeltaTime = 0.01f;
  auto* c = world.CreateGameObject("Clock")->AddComponent<Clock>();
  world.Step(0.02f);  // Start comes after this frame's fixed steps
  c->fixed.clear();
  c->fixedDelta.clear();
  c->update.clear();
  for (int frame = 0; frame < 3; ++frame) {
    world.Step(0.02f);
    ASSERT_EQ(c->fixed.size(), 2u) << frame;
    ASSERT_EQ(c->update.size(), 1u);
    EXPECT_EQ(c->fixed[0], c->update[0]);
    EXPECT_EQ(c->fixed[1], c->update[0]);
    EXPECT_FLOAT_EQ(c->fixedDelta[0], 0.01f) << "a fixed step's own duration";
    c->fixed.clear();
    c->fixedDelta.clear();
    c->update.clear();
  }
  EXPECT_FLOAT_EQ(world.time().deltaTime, 0.02f);
}

// A handle kept past its world reads as none, even when a new world takes the old one's place
// and an object takes the old target's slot.
TEST(WorldHandles, AHandleThatOutlivesItsWorldReadsAsNone) {
  Ref<GameObject> stale;
  {
    World first{std::make_unique<HeadlessPlatform>()};
    World::Scope scope{first};
    stale = first.CreateGameObject("Gone");
    ASSERT_TRUE(stale);
  }
  EXPECT_FALSE(stale);
  EXPECT_EQ(stale.get(), nullptr);
  World second{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{second};
  Ref<GameObject> fresh = second.CreateGameObject("Here");
  EXPECT_FALSE(stale);
  EXPECT_TRUE(fresh);
  // a handle into the current world and into another one; a world that goes while it is current
  {
    auto doomed = std::make_unique<World>(std::make_unique<HeadlessPlatform>());
    World::Scope inner{*doomed};
    stale = doomed->CreateGameObject("Gone too");
    EXPECT_TRUE(stale);
    EXPECT_EQ(fresh->name, "Here");
    doomed.reset();
    EXPECT_FALSE(stale);
    World other{std::make_unique<HeadlessPlatform>()};
    EXPECT_FALSE(stale);
  }
  EXPECT_FALSE(stale);
  EXPECT_EQ(fresh->name, "Here");
}

// An empty handle reads as none with or without a world current, and a handle into a world
// still reads its target when no world is current.
TEST(WorldHandles, EmptyHandlesAndHandlesReadWithNoWorldCurrent) {
  Ref<GameObject> none;
  EXPECT_FALSE(none);
  World world{std::make_unique<HeadlessPlatform>()};
  Ref<GameObject> here;
  {
    World::Scope scope{world};
    EXPECT_FALSE(none);
    here = world.CreateGameObject("Here");
    ASSERT_TRUE(here);
  }
  EXPECT_FALSE(none);
  ASSERT_TRUE(here);
  EXPECT_EQ(here->name, "Here");
}

}  // namespace
