// Routes: Chaikin smoothing, way-point advance, and the route of a placed (and mirrored) section.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/Content.h"
#include "game/core/GameDefs.h"
#include "game/track/Chaikin.h"
#include "game/track/Section.h"
#include "game/track/Waypoints.h"

using engine::Vector3;
using V = std::vector<Vector3>;

namespace {

// The size check is an ASSERT, so a mismatch leaves this helper before the loop could index past
// the shorter list. It does not stop the calling test, which goes on to its next line.
void ExpectNear(const V& got, const V& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[i][c], want[i][c], 1e-4f) << "point " << i;
}

TEST(ChaikinTest, OpenCutsCornersAndKeepsTheEnds) {
  V corner{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
  // Each edge is cut at a quarter and at three quarters, but the outermost cuts give way to the
  // original ends. The first edge therefore keeps (0, 0, 7.5) and loses (0, 0, 2.5), and the
  // second keeps (2.5, 0, 10).
  V once{{0, 0, 0}, {0, 0, 7.5f}, {2.5f, 0, 10}, {10, 0, 10}};
  ExpectNear(Chaikin::Open(corner, {0.25f, 1}), once);
  ExpectNear(Chaikin::Open(corner, {0.75f, 1}), once);  // mirrored ratio
  ExpectNear(Chaikin::Open(corner, {0.25f, 0}), corner);
  V five = Chaikin::Open(corner, {0.1f, 5});
  // One pass turns n points into 2n - 2: two cuts on each of the n - 1 edges, with the first and
  // last cut replaced by the ends. For two points that gives two again, which is why the straight
  // line below comes back unchanged.
  EXPECT_EQ(five.size(), 34u);  // 3 → 4 → 6 → 10 → 18 → 34
  EXPECT_EQ(five.front(), corner.front());
  EXPECT_EQ(five.back(), corner.back());
  V two{{1, 2, 3}, {4, 5, 6}};
  EXPECT_EQ(Chaikin::Open(two, {0.3f, 4}), two);
  V one{{1, 2, 3}};
  EXPECT_EQ(Chaikin::Open(one, {0.3f, 4}), one);
  // A single point has no edge to cut, so even the closed form returns it alone, without a
  // repeated first point.
  EXPECT_EQ(Chaikin::Closed(one, {0.3f, 4}), one);
  EXPECT_TRUE(Chaikin::Open({}, {0.3f, 2}).empty());
  EXPECT_EQ(Chaikin::chaikin_cut({0, 0, 0}, {0, 0, 10}, 0.25f), (V{{0, 0, 2.5f}, {0, 0, 7.5f}}));
}

TEST(ChaikinTest, ClosedLoopRepeatsItsFirstPoint) {
  V square{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}};
  V once = Chaikin::Closed(square, {0.25f, 1});
  // Four edges, counting the one from the last corner back to the first, give eight cuts, and the
  // first cut is added again at the end. A second pass takes these nine points as nine vertices:
  // 18 cuts plus the repeat make 19.
  ASSERT_EQ(once.size(), 9u);
  EXPECT_EQ(once.front(), once.back());
  ExpectNear({once[0], once[1]}, {{0, 0, 1}, {0, 0, 3}});
  EXPECT_EQ(Chaikin::Closed(square, {0.25f, 2}).size(), 19u);  // the repeated point counts as a vertex
}

TEST(WaypointsTest, AdvanceAlongThePath) {
  V path{{0, 0, 1}, {0, 0, 3}};
  struct Case {
    int32_t index;
    float distance;
    Vector3 position;
    int32_t reached;
  };
  // The first case spends 1 of its 2 units reaching z = 1 and the other towards z = 3, so it stops
  // at z = 2 with one point passed. Distance left over at the last point is dropped, and the index
  // then equals the path's size. An index already past the end comes back as 0 without movement.
  const Case cases[] = {
      {0, 2.f, {0, 0, 2}, 1}, {0, 5.f, {0, 0, 3}, 2}, {0, 0.5f, {0, 0, 0.5f}, 0},
      {2, 3.f, {0, 0, 0}, 0}, {0, 0.f, {0, 0, 0}, 0}, {0, -1.f, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    auto [pos, reached] = Waypoints::AdvanceWaypoints({0, 0, 0}, path, c.index, c.distance);
    EXPECT_EQ(reached, c.reached) << c.index << " " << c.distance;
    ExpectNear({pos}, {c.position});
  }
}

struct SectionRoutes : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  // Declared after the world because it refers to it: members are built in this order and
  // destroyed in reverse.
  engine::World::Scope scope{world};

  // A section with route markers at the given local positions under a "Path" root at the origin.
  Section* Make(const std::string& name, const V& markers, engine::Transform* parent = nullptr) {
    auto* go = world.CreateGameObject(name, parent);
    auto* s = go->AddComponent<Section>();
    auto* path = world.CreateGameObject("Path", &go->transform());
    for (size_t i = 0; i < markers.size(); ++i)
      world.CreateGameObject("P" + std::to_string(i), &path->transform())->transform().SetLocalPosition(markers[i]);
    s->pathParent = &path->transform();
    s->chaikin = {0.25f, 1};
    return s;
  }
};

TEST_F(SectionRoutes, RouteStartsAtThePathRootAndSkipsInactiveMarkers) {
  Section* s = Make("S", {{0, 0, 10}, {10, 0, 10}, {99, 0, 99}});
  s->pathParent->GetChild(2)->gameObject().SetActive(false);
  // UpdatePath is not called here, so Setup itself has to produce the route and its end.
  s->Setup(CoreDef());
  ExpectNear(s->pathToEnd, {{0, 0, 0}, {0, 0, 7.5f}, {2.5f, 0, 10}, {10, 0, 10}});
  EXPECT_EQ(s->endLevel.get(), s->pathParent->GetChild(1));

  Section* bare = Make("Bare", {});
  bare->transform().SetPosition({3, 0, 0});
  bare->UpdatePath();
  ExpectNear(bare->pathToEnd, {{3, 0, 0}});
  // With no marker to end on, the path root serves as both the single route point and the end.
  EXPECT_EQ(bare->endLevel.get(), bare->pathParent.get());

  Section* broken = Make("Broken", {});
  broken->pathParent = nullptr;
  EXPECT_THROW(broken->UpdatePath(), engine::AuthoringError);
}

TEST_F(SectionRoutes, MirroredSectionsMirrorTheirRouteAndTheNextOneJoinsAtTheEnd) {
  Section* first = Make("First", {{0, 0, 10}, {10, 0, 10}});
  first->transform().SetLocalScale({-1, 1, 1});
  first->UpdatePath();
  // Route points are in world space, so the section's scale of -1 negates x and leaves z alone:
  // 2.5 becomes -2.5.
  ExpectNear(first->pathToEnd, {{0, 0, 0}, {0, 0, 7.5f}, {-2.5f, 0, 10}, {-10, 0, 10}});
  Section* second = Make("Second", {{0, 0, 5}});
  second->transform().SetPositionAndRotation(first->endLevel->position(), first->endLevel->rotation());
  second->UpdatePath();
  ExpectNear({second->pathToEnd.front()}, {first->pathToEnd.back()});
}

TEST_F(SectionRoutes, TestSectionGoesThroughTheInstalledRestart) {
  Section* s = Make("S", {{0, 0, 1}});
  s->Test();  // no application controller: nothing happens
  std::vector<Section*> got;
  // The hook is looked up when a test is requested, so installing it after the section exists is
  // enough. The lambda writes to `got` by reference, so the list must outlive the calls below.
  world.Service<SectionTestHook>().restartWithForcedLevel = [&](const std::vector<Section*>& l) { got = l; };
  Section::TestSection(s, 3);
  EXPECT_EQ(got, (std::vector<Section*>{s, s, s}));
  s->Test();
  EXPECT_EQ(got, (std::vector<Section*>{s}));
}

}  // namespace
