// Trigger contacts: who is told, how often, which pairs count, shapes placed by their transforms
// and carried by translations, and the broad phase against a brute-force search.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/HeadlessPlatform.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct Hits {
  std::vector<std::string> log;
};

// Writes "<object> < <other collider's object>" for every trigger enter it receives.
class HitRecorder : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    world()->Service<Hits>().log.push_back(name() + "<" + other.gameObject().name);
  }
};
ENGINE_COMPONENT(HitRecorder);

struct PhysicsFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  std::vector<std::string>& log = world.Service<Hits>().log;

  GameObject* Make(const std::string& name, Vector3 pos, Transform* parent = nullptr) {
    auto* go = world.CreateGameObject(name, parent);
    go->transform().SetLocalPosition(pos);
    return go;
  }
  void FixedStep() { world.Step(world.time().fixedDeltaTime); }
  std::vector<std::string> Take() {
    auto v = log;
    log.clear();
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(PhysicsFixture, EnterOncePerOverlapOnBothObjectsAndOnTheBodysObject) {
  // the body sits on the player's root, its collider on a child
  auto* player = Make("Player", {0, 0, -5});
  player->AddComponent<Rigidbody>();
  player->AddComponent<HitRecorder>();
  auto* feet = Make("Feet", {0, 0, 0}, &player->transform());
  feet->AddComponent<SphereCollider>()->radius = 0.5f;
  feet->AddComponent<HitRecorder>();
  auto* pickup = Make("Pickup", {0, 0, 0});
  pickup->AddComponent<BoxCollider>()->isTrigger = true;
  pickup->AddComponent<HitRecorder>();

  FixedStep();
  EXPECT_TRUE(Take().empty());
  const std::vector<std::string> once = {"Feet<Pickup", "Pickup<Feet", "Player<Pickup"};
  for (int round = 0; round < 2; ++round) {
    player->transform().SetPosition({0, 0, -0.5f});
    FixedStep();
    EXPECT_EQ(Take(), once) << "round " << round;
    // staying inside, moving inside: nothing new
    for (int i = 0; i < 3; ++i) {
      player->transform().SetPosition({0.1f * static_cast<float>(i), 0, 0});
      FixedStep();
    }
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.physics().overlapCount(), 1u);
    // leaving ends the overlap; coming back begins a new one
    player->transform().SetPosition({0, 0, 5});
    FixedStep();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.physics().overlapCount(), 0u);
  }
}

TEST_F(PhysicsFixture, FramesWithoutFixedStepsDetectNothingUntilTheNextStep) {
  auto* player = Make("Player", {0, 0, -5});
  player->AddComponent<Rigidbody>();
  player->AddComponent<SphereCollider>();
  player->AddComponent<HitRecorder>();
  auto* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  world.time().timeScale = 0.f;  // no fixed steps
  player->transform().SetPosition({0, 0, 0});
  world.Step(0.02f);
  EXPECT_TRUE(Take().empty());
  world.time().timeScale = 1.f;
  world.Step(0.02f);
  EXPECT_EQ(Take(), std::vector<std::string>{"Player<Zone"});
}

// A body that stands still keeps its shape from step to step, yet a field of its collider written
// without a move (no ShapeChanged) or a move of a parent above the body still reaches it.
TEST_F(PhysicsFixture, AStandingBodySeesItsFieldsAndItsParentsChange) {
  auto* zone = Make("Zone", {0, 0, 0});
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  auto* holder = Make("Holder", {0, 0, 0});
  auto* box = Make("Box", {0, 0, 3}, &holder->transform());
  box->AddComponent<Rigidbody>();
  box->AddComponent<HitRecorder>();
  auto* boxShape = box->AddComponent<BoxCollider>();
  auto* ball = Make("Ball", {3, 0, 0});
  ball->AddComponent<Rigidbody>();
  ball->AddComponent<HitRecorder>();
  auto* ballShape = ball->AddComponent<SphereCollider>();
  auto* pill = Make("Pill", {0, 3, 0});
  pill->AddComponent<Rigidbody>();
  pill->AddComponent<HitRecorder>();
  auto* pillShape = pill->AddComponent<CapsuleCollider>();
  pillShape->height = 1.f;
  for (int i = 0; i < 3; ++i) FixedStep();
  EXPECT_TRUE(Take().empty());
  boxShape->size = {1, 1, 6};  // reaches back to the zone
  ballShape->center = {-3, 0, 0};
  FixedStep();
  EXPECT_EQ(Take(), (std::vector<std::string>{"Ball<Zone", "Box<Zone"}));
  pillShape->direction = 0;  // lying down, still above the zone
  FixedStep();
  EXPECT_TRUE(Take().empty());
  pillShape->direction = 1;
  pillShape->height = 6.f;
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Pill<Zone"});
  boxShape->size = {1, 1, 1};
  FixedStep();
  holder->transform().SetLocalPosition({0, 0, -3});  // brings the box back over the zone
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Box<Zone"});
}

// A body standing in the same cells sees colliders placed there later: in a cell no collider
// had touched before, in one that already holds another, and in a grid made again with new cells.
TEST_F(PhysicsFixture, AStandingBodySeesCollidersPlacedInItsCells) {
  auto* body = Make("Body", {0, 0, 0});
  body->AddComponent<Rigidbody>();
  body->AddComponent<HitRecorder>();
  body->AddComponent<SphereCollider>();
  auto* far = Make("Far", {0, 0, 2.5f});  // shares a cell with the body's box, out of its reach
  far->AddComponent<BoxCollider>()->isTrigger = true;
  for (int i = 0; i < 3; ++i) FixedStep();
  EXPECT_TRUE(Take().empty());
  auto place = [&](const std::string& name, Vector3 at) {
    auto* go = Make(name, at);
    go->AddComponent<BoxCollider>()->isTrigger = true;
    FixedStep();
    return Take();
  };
  EXPECT_EQ(place("Below", {0, -0.9f, 0}), std::vector<std::string>{"Body<Below"});  // a new cell
  EXPECT_EQ(place("Beside", {0, 0, 0.9f}), std::vector<std::string>{"Body<Beside"});  // Far's cell
  world.physics().SetCellSize(0.5f);
  FixedStep();
  Take();
  EXPECT_EQ(place("Above", {0, 0.9f, 0}), std::vector<std::string>{"Body<Above"});
}

// Where boxes end exactly on a cell's edge, below zero, and beyond the grid's last cells.
TEST_F(PhysicsFixture, ABodyMeetsTriggersOnCellEdgesAndBeyondTheGrid) {
  auto* body = Make("Body", {0, 0, 0});
  body->AddComponent<Rigidbody>();
  body->AddComponent<HitRecorder>();
  body->AddComponent<SphereCollider>();  // radius 0.5
  int n = 0;
  for (float x : {-8.5f, -4.5f, -4.f, -0.25f, 3.5f, 4.f, -1e7f, 3e7f}) {
    const std::string name = "Zone" + std::to_string(n++);
    auto* zone = Make(name, {x, 0, 0});  // a box of one metre: its faces at x - 0.5 and x + 0.5
    zone->AddComponent<BoxCollider>()->isTrigger = true;
    FixedStep();
    Take();
    // the body comes in from the right, a tenth into the zone (on the zone itself far out, where
    // a float's steps are metres)
    body->transform().SetPosition({std::abs(x) < 1e6f ? x + 0.9f : x, 0, 0});
    FixedStep();
    EXPECT_EQ(Take(), std::vector<std::string>{"Body<" + name}) << "zone at " << x;
    world.DestroyImmediate(zone);
    body->transform().SetPosition({x + 100.f, 50, 0});
    FixedStep();
    Take();
  }
}

// Small moves that keep a box's near face in its cells while the far face crosses into the next
// cell (or leaves one), of a standing trigger and of a body, on both sides of zero and both ways.
TEST_F(PhysicsFixture, SmallMovesAcrossCellEdgesAreFollowed) {
  struct Case {
    bool bodyMoves;
    float from, step;  // of the mover, along x
    float other;       // where the one standing is
  };
  const Case cases[] = {
      {false, 2.f, 0.1f, 4.6f},     // the zone's far face reaches the body's cell first
      {false, 7.f, -0.1f, 4.4f},    // the same from above: its lower face goes down a cell
      {false, -6.f, 0.1f, -3.4f},   // below zero
      {false, -1.f, -0.1f, -4.6f},
      {true, 2.f, 0.1f, 4.6f},      // the body comes to a standing zone the same ways
      {true, 7.f, -0.1f, 4.4f},
      {true, -6.f, 0.1f, -3.4f},
      {true, -1.f, -0.1f, -4.6f},
  };
  for (const Case& c : cases) {
    auto* body = Make("Body", {c.bodyMoves ? c.from : c.other, 0, 0});
    body->AddComponent<Rigidbody>();
    body->AddComponent<HitRecorder>();
    auto* bodyCol = body->AddComponent<SphereCollider>();
    auto* zone = Make("Zone", {c.bodyMoves ? c.other : c.from, 0, 0});
    auto* zoneCol = zone->AddComponent<BoxCollider>();
    zoneCol->isTrigger = true;
    GameObject* mover = c.bodyMoves ? body : zone;
    bool inside = false;
    int enters = 0;
    for (int i = 0; i <= 120; ++i) {
      // there and back again, so the cells are left as well as entered
      const float x = c.from + c.step * static_cast<float>(i <= 60 ? i : 120 - i);
      mover->transform().SetPosition({x, 0, 0});
      FixedStep();
      const bool now = ShapesOverlap(bodyCol->WorldShape(), zoneCol->WorldShape());
      const std::vector<std::string> expected = now && !inside ? std::vector<std::string>{"Body<Zone"}
                                                               : std::vector<std::string>{};
      ASSERT_EQ(Take(), expected) << (c.bodyMoves ? "body" : "zone") << " from " << c.from << " at " << x;
      enters += now && !inside;
      inside = now;
    }
    EXPECT_EQ(enters, 2) << (c.bodyMoves ? "body" : "zone") << " from " << c.from;
    world.DestroyImmediate(body);
    world.DestroyImmediate(zone);
    FixedStep();
  }
}

TEST_F(PhysicsFixture, WhichPairsCount) {
  struct Case {
    const char* what;
    bool aBody, aTrigger, bBody, bTrigger;
    bool sameBody;
    bool counts;
  };
  const Case cases[] = {
      {"body collider into static trigger", true, false, false, true, false, true},
      {"body trigger into static collider", true, true, false, false, false, true},
      {"two static triggers", false, true, false, true, false, false},
      {"body collider into static collider", true, false, false, false, false, false},
      {"two bodies, one trigger", true, true, true, false, false, true},
      {"two parts of one body", true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    World w{std::make_unique<HeadlessPlatform>()};
    World::Scope s{w};
    auto* bodyRoot = w.CreateGameObject("Root");
    if (c.sameBody) bodyRoot->AddComponent<Rigidbody>();
    auto make = [&](const char* name, bool body, bool trigger) {
      auto* go = w.CreateGameObject(name, c.sameBody ? &bodyRoot->transform() : nullptr);
      if (body && !c.sameBody) go->AddComponent<Rigidbody>();
      go->AddComponent<SphereCollider>()->isTrigger = trigger;
      go->AddComponent<HitRecorder>();
      return go;
    };
    make("A", c.aBody, c.aTrigger);
    make("B", c.bBody, c.bTrigger)->transform().SetPosition({0.5f, 0, 0});
    w.Step(0.02f);
    EXPECT_EQ(w.Service<Hits>().log.size(), c.counts ? 2u : 0u) << c.what;
  }
}

TEST_F(PhysicsFixture, DisabledOrDestroyedCollidersEndTheirOverlapSilently) {
  auto* player = Make("Player", {0, 0, 0});
  player->AddComponent<Rigidbody>();
  player->AddComponent<SphereCollider>();
  player->AddComponent<HitRecorder>();
  auto* zone = Make("Zone", {0, 0, 0});
  auto* box = zone->AddComponent<BoxCollider>();
  box->isTrigger = true;
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Player<Zone"});
  box->SetEnabled(false);
  FixedStep();
  EXPECT_EQ(world.physics().overlapCount(), 0u);
  box->SetEnabled(true);  // still overlapping: a new overlap
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Player<Zone"});
  zone->SetActive(false);
  FixedStep();
  zone->SetActive(true);
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Player<Zone"});
  world.Destroy(zone);
  FixedStep();
  FixedStep();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.physics().overlapCount(), 0u);
  EXPECT_EQ(world.physics().colliderCount(), 1u);
}

// A receiver that destroys or deactivates things in the middle of the contacts of one step.
class Smasher : public Component {
 public:
  Ref<GameObject> victim;
  bool immediately = false;
  void OnTriggerEnter(Collider& other) override {
    world()->Service<Hits>().log.push_back(name() + "<" + other.gameObject().name);
    if (GameObject* v = victim.get()) {
      if (immediately) world()->DestroyImmediate(v); else v->SetActive(false);
    }
  }
};
ENGINE_COMPONENT(Smasher);

TEST_F(PhysicsFixture, CallbacksMayRemoveCollidersOfContactsStillToBeTold) {
  for (bool immediately : {false, true}) {
    World w{std::make_unique<HeadlessPlatform>()};
    World::Scope s{w};
    auto* player = w.CreateGameObject("Player");
    player->AddComponent<Rigidbody>();
    player->AddComponent<SphereCollider>();
    auto* smasher = player->AddComponent<Smasher>();
    smasher->immediately = immediately;
    auto* holder = w.CreateGameObject("Holder");
    for (int i = 0; i < 3; ++i) {
      auto* z = w.CreateGameObject("Z" + std::to_string(i), &holder->transform());
      z->AddComponent<SphereCollider>()->isTrigger = true;
      z->AddComponent<HitRecorder>();
    }
    // the first contact told removes every zone: the contacts still to be told are dropped
    smasher->victim = holder;
    w.Step(0.02f);
    auto& log = w.Service<Hits>().log;
    ASSERT_EQ(log.size(), 1u) << (immediately ? "destroyed" : "deactivated");
    EXPECT_EQ(log[0].rfind("Player<Z", 0), 0u) << log[0];
    EXPECT_EQ(w.physics().overlapCount(), 0u);
  }
}

// Shapes placed by their transforms, against a probe sphere of radius 0.1 on a body.
TEST_F(PhysicsFixture, ShapesFollowRotationScaleMirrorAndCenter) {
  struct Case {
    const char* what;
    int shape;  // 0 box, 1 sphere, 2 capsule
    Vector3 parentScale, scale, euler, center, probe;
    bool overlaps;
  };
  const Case cases[] = {
      // a unit box turned 45° about Y: its corner reaches 0.707 along X, not 0.8
      {"turned box, inside its corner", 0, Vector3(1), Vector3(1), {0, 45, 0}, {0, 0, 0}, {0.6f, 0, 0}, true},
      {"turned box, outside beside the corner", 0, Vector3(1), Vector3(1), {0, 45, 0}, {0, 0, 0}, {0.45f, 0, 0.45f}, false},
      {"box scaled by its parent", 0, {4, 1, 1}, Vector3(1), {0, 0, 0}, {0, 0, 0}, {1.95f, 0, 0}, true},
      {"mirrored box keeps its center on the mirrored side", 0, Vector3(1), {-1, 1, 1}, {0, 0, 0}, {2, 0, 0}, {-2, 0, 0}, true},
      {"mirrored box, the unmirrored side is empty", 0, Vector3(1), {-1, 1, 1}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, false},
      {"sphere takes the largest scale", 1, Vector3(1), {1, 3, 1}, {0, 0, 0}, {0, 0, 0}, {1.45f, 0, 0}, true},
      {"sphere with center offset", 1, Vector3(1), Vector3(1), {0, 0, 0}, {0, 0, 3}, {0, 0, 3.55f}, true},
      {"sphere with center offset, probe at origin", 1, Vector3(1), Vector3(1), {0, 0, 0}, {0, 0, 3}, {0, 0, 0}, false},
      {"capsule end cap", 2, Vector3(1), Vector3(1), {0, 0, 0}, {0, 0, 0}, {0, 1.05f, 0}, true},
      {"capsule beside its cap corner", 2, Vector3(1), Vector3(1), {0, 0, 0}, {0, 0, 0}, {0.45f, 0.95f, 0}, false},
      {"capsule laid along X by rotation", 2, Vector3(1), Vector3(1), {0, 0, 90}, {0, 0, 0}, {1.05f, 0, 0}, true},
      {"capsule height scaled", 2, Vector3(1), {1, 2, 1}, {0, 0, 0}, {0, 0, 0}, {0, 2.05f, 0}, true},
  };
  for (const Case& c : cases) {
    World w{std::make_unique<HeadlessPlatform>()};
    World::Scope s{w};
    auto* parent = w.CreateGameObject("Parent");
    parent->transform().SetLocalScale(c.parentScale);
    auto* zone = w.CreateGameObject("Zone", &parent->transform());
    zone->transform().SetLocalScale(c.scale);
    zone->transform().SetLocalEulerAngles(c.euler);
    Collider* col = nullptr;
    if (c.shape == 0) col = zone->AddComponent<BoxCollider>();
    if (c.shape == 1) col = zone->AddComponent<SphereCollider>();
    if (c.shape == 2) col = zone->AddComponent<CapsuleCollider>();
    col->center = c.center;
    col->isTrigger = true;
    col->ShapeChanged();
    auto* probe = w.CreateGameObject("Probe");
    probe->AddComponent<Rigidbody>();
    probe->AddComponent<SphereCollider>()->radius = 0.1f;
    probe->AddComponent<HitRecorder>();
    probe->transform().SetPosition(c.probe);
    w.Step(0.02f);
    EXPECT_EQ(w.Service<Hits>().log.size(), c.overlaps ? 1u : 0u) << c.what;
    // the same again once both are carried by a translation (a shape moved without turning or
    // scaling is placed from the one it had)
    probe->transform().SetPosition(c.probe + Vector3(50, 0, 0));
    w.Step(0.02f);
    const Vector3 by(9, -2, 4);
    parent->transform().SetPosition(by);
    probe->transform().SetPosition(c.probe + by);
    w.Step(0.02f);
    EXPECT_EQ(w.Service<Hits>().log.size(), c.overlaps ? 2u : 0u) << c.what << ", carried";
  }
}

TEST(ShapeTests, NarrowPhaseCombinations) {
  auto box = [](Vector3 c, Vector3 half, float yawDeg) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = c;
    Quaternion q = Euler({0, yawDeg, 0});
    for (int i = 0; i < 3; ++i) s.axes[i] = q * Vector3(i == 0, i == 1, i == 2);
    s.halfExtents = half;
    return s;
  };
  auto round = [](Vector3 a, Vector3 b, float r) {
    ColliderShape s;
    s.p0 = a;
    s.p1 = b;
    s.center = (a + b) * 0.5f;
    s.radius = r;
    return s;
  };
  struct Case {
    const char* what;
    ColliderShape a, b;
    bool overlaps;
  };
  const Case cases[] = {
      {"boxes apart along X", box({0, 0, 0}, Vector3(0.5f), 0), box({1.1f, 0, 0}, Vector3(0.5f), 0), false},
      {"boxes touching", box({0, 0, 0}, Vector3(0.5f), 0), box({1.f, 0, 0}, Vector3(0.5f), 0), true},
      // a diamond beside a square: the bounds overlap, only an edge-normal axis separates them
      {"turned box beside a box", box({0, 0, 0}, Vector3(0.5f), 0), box({1.15f, 0, 1.15f}, Vector3(0.5f), 45), false},
      {"turned box into a box's corner", box({0, 0, 0}, Vector3(0.5f), 0), box({1.1f, 0, 0}, Vector3(0.5f), 45), true},
      {"spheres apart", round({0, 0, 0}, {0, 0, 0}, 1), round({2.01f, 0, 0}, {2.01f, 0, 0}, 1), false},
      {"spheres touching", round({0, 0, 0}, {0, 0, 0}, 1), round({2.f, 0, 0}, {2.f, 0, 0}, 1), true},
      {"crossing capsules", round({-5, 0, 0}, {5, 0, 0}, 0.1f), round({0, -5, 0.15f}, {0, 5, 0.15f}, 0.1f), true},
      {"skew capsules apart", round({-5, 0, 0}, {5, 0, 0}, 0.1f), round({0, -5, 0.25f}, {0, 5, 0.25f}, 0.1f), false},
      {"parallel capsules", round({0, 0, 0}, {0, 10, 0}, 0.5f), round({0.9f, 5, 0}, {0.9f, 20, 0}, 0.5f), true},
      {"capsule through a box without an end inside", round({-5, 0, 0}, {5, 0, 0}, 0.1f), box({0, 0, 0}, Vector3(0.5f), 0), true},
      {"capsule passing a box's edge", round({-5, 0, 0.7f}, {5, 0, 0.7f}, 0.1f), box({0, 0, 0}, Vector3(0.5f), 0), false},
      {"capsule passing a turned box's corner", round({-5, 0, 0.75f}, {5, 0, 0.75f}, 0.1f), box({0, 0, 0}, Vector3(0.5f), 45), true},
      {"sphere off a box's corner", round({0.9f, 0.9f, 0}, {0.9f, 0.9f, 0}, 0.5f), box({0, 0, 0}, Vector3(0.5f), 0), false},
      {"sphere on a box's face", round({0.9f, 0, 0}, {0.9f, 0, 0}, 0.5f), box({0, 0, 0}, Vector3(0.5f), 0), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlaps) << c.what;
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlaps) << c.what << " (swapped)";
  }
}

TEST_F(PhysicsFixture, ReparentingUnderABodyMakesAColliderMoveWithIt) {
  auto* player = Make("Player", {0, 0, 0});
  player->AddComponent<Rigidbody>();
  player->AddComponent<HitRecorder>();
  auto* zone = Make("Zone", {10, 0, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  auto* shield = Make("Shield", {0, 0, 0});  // static, overlapping nothing that counts
  shield->AddComponent<SphereCollider>();
  FixedStep();
  shield->transform().SetParent(&player->transform());
  player->transform().SetPosition({10, 0, 0});
  FixedStep();
  EXPECT_EQ(Take(), std::vector<std::string>{"Player<Zone"});
}

// The body a collider moves with is kept per collider; every change that can give it another
// body (a body added, disabled, destroyed; a new parent) must be seen by the next step.
TEST_F(PhysicsFixture, TheBodyOfAColliderFollowsBodiesAndParents) {
  auto* carrier = Make("Carrier", {0, 0, 0});
  carrier->AddComponent<HitRecorder>();
  auto* part = Make("Part", {0, 0, 0}, &carrier->transform());
  part->AddComponent<SphereCollider>();
  part->AddComponent<HitRecorder>();
  auto* zone = Make("Zone", {10, 0, 0});
  zone->AddComponent<SphereCollider>()->isTrigger = true;
  zone->AddComponent<HitRecorder>();
  auto* holder = Make("Holder", {0, 0, 0});
  holder->AddComponent<Rigidbody>();
  holder->AddComponent<HitRecorder>();
  // moves `mover` into the zone and out again; returns who was told
  auto visit = [&](GameObject* mover) {
    mover->transform().SetPosition({10, 0, 0});
    FixedStep();
    auto told = Take();
    mover->transform().SetPosition({0, 0, 0});
    FixedStep();
    Take();
    return told;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(visit(carrier), Names{}) << "no body: two static colliders";
  Rigidbody* rb = carrier->AddComponent<Rigidbody>();
  EXPECT_EQ(visit(carrier), (Names{"Carrier<Zone", "Part<Zone", "Zone<Part"})) << "a body added above";
  rb->SetEnabled(false);
  EXPECT_EQ(visit(carrier), Names{}) << "the body disabled";
  rb->SetEnabled(true);
  EXPECT_EQ(visit(carrier), (Names{"Carrier<Zone", "Part<Zone", "Zone<Part"})) << "the body enabled again";
  world.Destroy(rb);
  FixedStep();
  EXPECT_EQ(visit(carrier), Names{}) << "the body destroyed";
  part->transform().SetParent(&holder->transform(), false);
  EXPECT_EQ(visit(holder), (Names{"Holder<Zone", "Part<Zone", "Zone<Part"})) << "moved under another body";
  EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), holder->GetComponent<Rigidbody>());
}

// Many triggers of every shape, some large, one moving; the body's enters must match what a
// search over every pair finds, and each step must test only what is near the body.
TEST_F(PhysicsFixture, BroadPhaseFindsWhatAFullSearchFinds) {
  Random rng(7);
  auto uni = [&](float a, float b) { return a + (b - a) * static_cast<float>(rng.NextDouble()); };
  std::vector<Collider*> zones;
  for (int i = 0; i < 2000; ++i) {
    auto* z = world.CreateGameObject("Z" + std::to_string(i));
    z->transform().SetPosition({uni(-4, 4), uni(-1, 1), uni(0, 600)});
    z->transform().SetRotation(Euler({uni(0, 360), uni(0, 360), uni(0, 360)}));
    z->transform().SetLocalScale({uni(0.5f, 2), uni(0.5f, 2), i % 7 == 0 ? -1.f : 1.f});
    Collider* c = nullptr;
    switch (i % 3) {
      case 0: c = z->AddComponent<BoxCollider>(); break;
      case 1: c = z->AddComponent<SphereCollider>(); break;
      default: c = z->AddComponent<CapsuleCollider>(); break;
    }
    c->isTrigger = true;
    zones.push_back(c);
  }
  auto* wall = world.CreateGameObject("Wall");
  wall->transform().SetPosition({0, 0, 300});
  auto* wallBox = wall->AddComponent<BoxCollider>();
  wallBox->size = {30, 30, 30};  // spans many cells
  wallBox->isTrigger = true;
  zones.push_back(wallBox);
  auto* mover = world.CreateGameObject("Mover");
  mover->AddComponent<SphereCollider>()->isTrigger = true;
  zones.push_back(mover->GetComponent<Collider>());

  auto* body = world.CreateGameObject("Body");
  body->AddComponent<Rigidbody>();
  body->AddComponent<HitRecorder>();
  auto* bodyCol = body->AddComponent<CapsuleCollider>();

  std::set<Collider*> inside;
  size_t maxTests = 0, enters = 0;
  for (int step = 0; step < 460; ++step) {
    float z = static_cast<float>(step) * 1.3f;
    body->transform().SetPosition({std::sin(z * 0.05f) * 3.f, 0, z});
    mover->transform().SetPosition({0, 0, z + std::sin(static_cast<float>(step) * 0.3f) * 3.f});
    log.clear();
    FixedStep();
    maxTests = std::max(maxTests, world.physics().narrowTestsLastStep());
    std::multiset<std::string> expected;
    ColliderShape b = bodyCol->WorldShape();
    std::set<Collider*> now;
    for (Collider* c : zones)
      if (ShapesOverlap(b, c->WorldShape())) {
        now.insert(c);
        if (!inside.count(c)) expected.insert("Body<" + c->gameObject().name);
      }
    inside = now;
    std::multiset<std::string> got(log.begin(), log.end());
    ASSERT_EQ(got, expected) << "step " << step;
    enters += got.size();
  }
  EXPECT_GT(enters, 100u);  // the walk really met triggers
  EXPECT_LT(maxTests, 60u);
}

}  // namespace
