// World matrices kept between reads: every way a local value or a parent changes must show in the
// next read, whatever was read (and kept) before it.
#include <functional>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"

using namespace engine;

namespace {

// The matrix from scratch: the full products of every level's translation, rotation and scale.
Matrix4 Composed(const Transform& t) {
  Matrix4 local = glm::translate(Matrix4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                  glm::scale(Matrix4(1.f), t.localScale());
  return t.parent() ? Composed(*t.parent()) * local : local;
}

Quaternion ComposedRotation(const Transform& t) {
  return t.parent() ? ComposedRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

void ExpectNear(const Matrix4& a, const Matrix4& b, const std::string& what) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " [" << i << "]";
}

// Top > Mid > Leaf, and Other beside them, each turned, scaled and placed.
struct Hierarchy {
  Transform *top, *mid, *leaf, *other;
  explicit Hierarchy(World& w) {
    top = &w.CreateGameObject("Top")->transform();
    mid = &w.CreateGameObject("Mid", top)->transform();
    leaf = &w.CreateGameObject("Leaf", mid)->transform();
    other = &w.CreateGameObject("Other")->transform();
    top->SetLocalPosition({1, 2, 3});
    top->SetLocalEulerAngles({0, 30, 0});
    mid->SetLocalPosition({0, 1, 0});
    mid->SetLocalScale({2, 1, 0.5f});
    leaf->SetLocalPosition({0.5f, 0, 2});
    leaf->SetLocalEulerAngles({10, 0, 45});
    other->SetLocalScale({3, 3, 3});
    other->SetLocalEulerAngles({0, 0, 90});
  }
};

struct TransformFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
};

TEST_F(TransformFixture, EveryChangeShowsInTheNextRead) {
  const Quaternion turn = Euler({20, 40, 60});
  const std::vector<std::pair<const char*, std::function<void(Hierarchy&)>>> changes = {
      {"local rotation", [&](Hierarchy& h) { h.leaf->SetLocalRotation(turn); }},
      {"local scale", [](Hierarchy& h) { h.leaf->SetLocalScale({1, 4, 2}); }},
      {"local euler angles", [](Hierarchy& h) { h.leaf->SetLocalEulerAngles({0, 90, 0}); }},
      {"local position and rotation", [&](Hierarchy& h) { h.leaf->SetLocalPositionAndRotation({1, 1, 1}, turn); }},
      {"world rotation", [&](Hierarchy& h) { h.leaf->SetRotation(turn); }},
      {"world position and rotation", [&](Hierarchy& h) { h.leaf->SetPositionAndRotation({4, 5, 6}, turn); }},
      {"look at", [](Hierarchy& h) { h.leaf->LookAt({10, 0, 0}); }},
      {"forward", [](Hierarchy& h) { h.leaf->SetForward({0, 1, 1}); }},
      {"parent, world kept", [](Hierarchy& h) { h.leaf->SetParent(h.other, true); }},
      {"parent, local values kept", [](Hierarchy& h) { h.leaf->SetParent(h.other, false); }},
      {"no parent, world kept", [](Hierarchy& h) { h.leaf->SetParent(nullptr, true); }},
      {"parent turned", [&](Hierarchy& h) { h.mid->SetLocalRotation(turn); }},
      {"parent scaled", [](Hierarchy& h) { h.mid->SetLocalScale({1, 1, 1}); }},
      {"grandparent moved", [](Hierarchy& h) { h.top->SetLocalPosition({-5, 0, 0}); }},
  };
  for (const auto& [what, change] : changes) {
    Hierarchy h(world);
    (void)h.leaf->localToWorldMatrix();  // kept from here
    (void)h.leaf->rotation();
    change(h);
    ExpectNear(h.leaf->localToWorldMatrix(), Composed(*h.leaf), what);
    const Quaternion r = h.leaf->rotation(), e = ComposedRotation(*h.leaf);
    EXPECT_NEAR(std::abs(glm::dot(r, e)), 1.f, 1e-5f) << what << ": rotation";
  }
}

// A world place set under a parent lands there whatever the parent did since the last one: the
// parent's inverse is kept between calls.
TEST_F(TransformFixture, AWorldPlaceIsReachedUnderAParentThatChanged) {
  Hierarchy h(world);
  const Vector3 target(7, -1, 2);
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"unchanged", [] {}},
      {"parent moved", [&] { h.mid->SetLocalPosition({3, 0, 0}); }},
      {"parent turned", [&] { h.mid->SetLocalEulerAngles({0, 0, 30}); }},
      {"parent scaled", [&] { h.mid->SetLocalScale({1, 3, 1}); }},
      {"grandparent moved", [&] { h.top->SetLocalPosition({0, 0, -4}); }},
      {"other parent", [&] { h.leaf->SetParent(h.other, false); }},
      {"other parent moved", [&] { h.other->SetLocalPosition({1, 1, 1}); }},
      {"first parent again", [&] { h.leaf->SetParent(h.mid, false); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    h.leaf->SetPosition(target);
    ExpectNear(h.leaf->position(), target, what);
    // a sibling under the other parent in between uses the same kept inverses
    h.other->SetPosition({-2, 0, 0});
    h.leaf->SetPositionAndRotation(target + Vector3(1, 0, 0), QuatIdentity());
    ExpectNear(h.leaf->position(), target + Vector3(1, 0, 0), std::string(what) + " (with rotation)");
  }
}

// A copy composes its own matrix from the values it was given, not from what its original kept.
TEST_F(TransformFixture, ACopyComposesItsOwnMatrix) {
  Hierarchy h(world);
  (void)h.leaf->localToWorldMatrix();
  GameObject* copy = world.Instantiate(h.leaf->gameObject(), h.other);
  ExpectNear(copy->transform().localToWorldMatrix(), Composed(copy->transform()), "copy");
}

}  // namespace
