// Pools: preloading, clone naming, free-list order, listeners, releases of every kind, Clear,
// the edit-mode paths, the fallbacks without a manager, and every warning.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/services/DelayedDestroy.h"
#include "toolkit/services/PoolsManager.h"

using namespace Nerak::Toolkit;
using namespace Nerak::Toolkit::Pooling;

namespace {

// Counts the calls a pooled object's listener gets. It sits on the template, so each clone has its
// own counters.
struct PoolProbe : engine::Component, PooledObjectListener {
  int resets = 0, releases = 0;
  void OnReset() override { ++resets; }
  void OnRelease() override { ++releases; }
};
ENGINE_COMPONENT(PoolProbe);

// Shared setup: a detached, poolable "Coin" template and a "Level" object to hand clones out
// under. There is no manager yet, because some tests check what happens without one; the others
// call Manager() first.
struct PoolsTest : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  engine::GameObject* coin = world.CreateDetached("Coin");  // a poolable template
  PooledObject* coinPo = coin->AddComponent<PooledObject>();
  engine::GameObject* parent = world.CreateGameObject("Level");

  PoolsTest() { coin->AddComponent<PoolProbe>(); }

  // Builds a manager the way a scene would: the object stays inactive until its container and
  // preload list are set, since the preloaded clones are made when it wakes. A preload of 0 adds
  // no entry.
  PoolsManager* Manager(int preload = 0, const std::string& name = "Pools") {
    auto* go = world.CreateGameObject(name);
    go->SetActive(false);
    auto* container = world.CreateGameObject("Container", &go->transform());
    auto* m = go->AddComponent<PoolsManager>();
    m->poolsContainer = &container->transform();
    if (preload > 0) m->preloadTemplates.push_back(PreloadTemplate{coinPo, preload});
    go->SetActive(true);
    return m;
  }
  // Goes through the static entry point without naming a manager, so the same call covers the
  // pooled path, the path without a manager and the path while editing.
  PooledObject* Get(bool active = true, engine::Vector3 pos = engine::Vector3(0.f)) {
    auto* t = PoolsManager::InstantiateTemplate(coinPo, &parent->transform(), pos, engine::QuatIdentity(), active);
    return t;
  }
  // Pools are keyed by the instance id of the template's GameObject, not of its PooledObject. at()
  // throws if the coin has no pool yet.
  Pool& CoinPool(PoolsManager* m) { return m->pools.at(coin->GetInstanceID()); }
};

// Preloaded clones count towards the total but start out free, inactive and under the container.
TEST_F(PoolsTest, PreloadedClonesAreParkedAndNumberedFromZero) {
  PoolsManager* m = Manager(3);
  Pool& pool = CoinPool(m);
  EXPECT_EQ(pool.totalObjectsCount, 3);
  ASSERT_EQ(pool.freeObjects.size(), 3u);
  EXPECT_TRUE(pool.usedObjets.empty());
  for (int i = 0; i < 3; ++i) {
    PooledObject* po = pool.freeObjects[static_cast<size_t>(i)].get();
    EXPECT_EQ(po->gameObject().name, "Coin_" + std::to_string(i));
    EXPECT_FALSE(po->gameObject().activeSelf());
    EXPECT_FALSE(po->Used());
    EXPECT_EQ(po->PoolId(), coin->GetInstanceID());
    EXPECT_EQ(po->transform().parent(), m->poolsContainer.get());
  }
}

TEST_F(PoolsTest, HandOutReusesTheOldestReleaseAndCreatesWhenEmpty) {
  PoolsManager* m = Manager();
  PooledObject* a = Get(true, {1, 2, 3});
  PooledObject* b = Get();
  EXPECT_EQ(a->gameObject().name, "Coin_0");
  EXPECT_EQ(b->gameObject().name, "Coin_1");
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  EXPECT_EQ(a->transform().localPosition(), engine::Vector3(1, 2, 3));
  EXPECT_EQ(a->GetComponent<PoolProbe>()->resets, 1);
  // Released in the order a, b, so the free list hands out a first and then b. With the list empty
  // again, the next request makes "Coin_2": the number goes on from the clones already made.
  PoolsManager::ReleaseObject(&a->gameObject());
  PoolsManager::ReleasePooledObject(b);
  EXPECT_EQ(CoinPool(m).freeObjects.size(), 2u);
  EXPECT_EQ(a->transform().parent(), m->poolsContainer.get());
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(a->GetComponent<PoolProbe>()->releases, 1);  // told although it was deactivated first
  PooledObject* again = Get(false);
  EXPECT_EQ(again, a);
  EXPECT_TRUE(again->Used());
  EXPECT_FALSE(again->gameObject().activeSelf());
  EXPECT_EQ(again->GetComponent<PoolProbe>()->resets, 2);  // handed out inactive: told all the same
  EXPECT_EQ(Get()->gameObject().name, "Coin_1");
  EXPECT_EQ(Get()->gameObject().name, "Coin_2");
  // In use at this point: a, b and the new "Coin_2".
  EXPECT_EQ(CoinPool(m).usedObjets.size(), 3u);
}

TEST_F(PoolsTest, ReleaseWarnings) {
  PoolsManager* m = Manager();
  PooledObject* a = Get();
  engine::LogCapture cap;
  PoolsManager::ReleaseObject(&a->gameObject());
  // The second release must only warn. If the clone entered the free list twice, it could be
  // handed out to two callers at once.
  PoolsManager::ReleaseObject(&a->gameObject());
  EXPECT_EQ(cap.Count("Releasing a non used object"), 1u);
  EXPECT_EQ(CoinPool(m).freeObjects.size(), 1u);

  auto* stray = world.CreateGameObject("Stray")->AddComponent<PooledObject>();
  // Marks the object as belonging to a pool id for which the manager has no pool.
  stray->AddToPool(987654);
  m->ReleaseObject(*stray);
  EXPECT_EQ(cap.Count("Releasing used object but no pool found"), 1u);
  // A release that finds no pool changes nothing, so the object still counts as used.
  EXPECT_TRUE(stray->Used());
  stray->RemoveFromPool();
}

TEST_F(PoolsTest, DestroyingAPooledCloneWarnsAndTheDeadCloneIsNeverHandedOut) {
  Manager();
  PooledObject* parked = Get();  // awoken once, then parked
  PoolsManager::ReleasePooledObject(parked);
  engine::LogCapture cap;
  world.Destroy(&parked->gameObject());
  world.Step();
  // The message is compared as the code builds it, with the object's name joined straight to the
  // next word.
  EXPECT_TRUE(cap.Contains("Pooled object Coin_0destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager"));
  PooledObject* fresh = Get();
  ASSERT_NE(fresh, nullptr);
  // The free list still held the destroyed "Coin_0". It is skipped, and its number is not given
  // out again.
  EXPECT_EQ(fresh->gameObject().name, "Coin_1");
}

TEST_F(PoolsTest, ObjectsWithoutPooledObjectAreClonedAndDestroyed) {
  Manager();
  // Has no PooledObject, so the manager present plays no part: each request is a new clone and a
  // release destroys it, without any warning.
  engine::GameObject* rock = world.CreateDetached("Rock");
  engine::LogCapture cap;
  auto* r1 = PoolsManager::InstantiateTemplate(rock, &parent->transform(), {0, 0, 0}, engine::QuatIdentity(), true);
  auto* r2 = PoolsManager::InstantiateTemplate(rock, &parent->transform(), {0, 0, 0}, engine::QuatIdentity(), true);
  EXPECT_NE(r1, r2);
  // A Ref reads as false once its object is destroyed, which lets the test watch the object
  // without touching a dead pointer.
  engine::Ref<engine::GameObject> h(r1);
  PoolsManager::ReleaseObject(r1);
  EXPECT_TRUE(h);  // deferred while the game runs
  world.Step();
  EXPECT_FALSE(h);
  EXPECT_TRUE(cap.records().empty());
}

TEST_F(PoolsTest, WithoutAManagerPoolableTemplatesAreClonedWithAWarning) {
  engine::LogCapture cap;
  PooledObject* a = Get();
  EXPECT_TRUE(cap.Contains("Trying to instantiate a pooled object whereas ther is no PoolsManager in the scene"));
  // -1 means the clone belongs to no pool, so the release below destroys it.
  EXPECT_EQ(a->PoolId(), -1);
  engine::Ref<PooledObject> h(a);
  PoolsManager::ReleaseObject(&a->gameObject());
  world.Step();
  EXPECT_FALSE(h);
}

TEST_F(PoolsTest, WhileEditingThePoolsAreLeftAloneAndReleasesDestroyAtOnce) {
  PoolsManager* m = Manager();
  // Switched after the manager was made, so the test shows that a manager in the scene is passed
  // over while the game is not playing.
  world.SetPlaying(false);
  engine::LogCapture cap;
  PooledObject* a = Get();
  EXPECT_EQ(a->PoolId(), -1);
  EXPECT_EQ(m->GetPoolId(coin->GetInstanceID()), nullptr);
  engine::Ref<PooledObject> h(a);
  PoolsManager::ReleaseObject(&a->gameObject());
  // No step before this check: outside play the release destroys at once, unlike the deferred case
  // above.
  EXPECT_FALSE(h);
  EXPECT_TRUE(cap.records().empty());
}

TEST_F(PoolsTest, ClearKeepsEmptyPoolsAndDestroysSilently) {
  PoolsManager* m = Manager(2);
  // Takes one of the two preloaded clones, so Clear meets one free and one used object and has to
  // remove both.
  Get();
  engine::LogCapture cap;
  m->Clear();
  world.Step();
  Pool& pool = CoinPool(m);
  EXPECT_EQ(pool.totalObjectsCount, 0);
  EXPECT_TRUE(pool.freeObjects.empty());
  EXPECT_TRUE(pool.usedObjets.empty());
  // Clear destroys pooled clones without the warning that destroying one by hand gives.
  EXPECT_TRUE(cap.records().empty());
  EXPECT_EQ(m->poolsContainer->childCount(), 0u);
  // The pool entry stays but its count went back to 0, so numbering starts again at "Coin_0".
  EXPECT_EQ(Get()->gameObject().name, "Coin_0");
  world.Quit();  // quitting the application clears the pools too
  EXPECT_EQ(CoinPool(m).totalObjectsCount, 0);
}

TEST_F(PoolsTest, ReleaseAllPooledChildrenGivesBackEverythingBelowIncludingInactive) {
  PoolsManager* m = Manager();
  PooledObject* a = Get(true);
  PooledObject* b = Get(false);
  auto* plain = world.CreateGameObject("Plain", &parent->transform());
  // Each release moves a clone from the parent to the container, so the list of children changes
  // during the walk. Both clones must still be reached, the inactive one too.
  PoolsManager::ReleaseAllPooledChildren(&parent->transform());
  EXPECT_FALSE(a->Used());
  EXPECT_FALSE(b->Used());
  EXPECT_EQ(CoinPool(m).freeObjects.size(), 2u);
  EXPECT_EQ(plain->transform().parent(), &parent->transform());  // not pooled: untouched
}

TEST_F(PoolsTest, OnlyTheFirstManagerIsTheInstanceButBothBuildTheirPools) {
  engine::LogCapture cap;
  PoolsManager* first = Manager(1, "First");
  PoolsManager* second = Manager(2, "Second");
  EXPECT_EQ(PoolsManager::Instance(), first);
  // Counted over both creations: the second manager warns once, the first not at all.
  EXPECT_EQ(cap.Count("There is more than one instance of type Nerak.Toolkit.Pooling.PoolsManager"), 1u);
  EXPECT_EQ(CoinPool(first).freeObjects.size(), 1u);
  EXPECT_EQ(CoinPool(second).freeObjects.size(), 2u);
  // a destroyed singleton reads as none, like any handle
  world.DestroyImmediate(&first->gameObject());
  // The second manager is still alive, but it does not take over as the instance.
  EXPECT_EQ(PoolsManager::Instance(), nullptr);
}

TEST_F(PoolsTest, SaveCurrentToPreloadingRecordsEachPoolsCount) {
  PoolsManager* m = Manager();
  Get();
  Get();
  m->SaveCurrentToPreloading();
  ASSERT_EQ(m->preloadTemplates.size(), 1u);
  EXPECT_EQ(m->preloadTemplates[0].template_.get(), coinPo);
  // Both clones are in use, so the recorded count is the pool's total and not the number of free
  // objects.
  EXPECT_EQ(m->preloadTemplates[0].preloadCount, 2);
}

TEST_F(PoolsTest, DelayedReleases) {
  PoolsManager* m = Manager();
  // Added to the template before the first Get(), so the clone carries it.
  auto* delayed = coin->AddComponent<DelayedDestroy>();
  delayed->delay = 0.5f;
  PooledObject* a = Get();
  // 0.4 s is short of the 0.5 s delay; the next 0.2 s make 0.6 s and pass it.
  world.RunSeconds(0.4f);
  EXPECT_TRUE(a->Used());
  world.RunSeconds(0.2f);
  EXPECT_FALSE(a->Used());
  EXPECT_EQ(CoinPool(m).freeObjects.size(), 1u);

  // reuse starts the delay again; on unscaled time it keeps counting while the game is paused
  PooledObject* b = Get();
  ASSERT_EQ(b, a);
  auto* bd = b->GetComponent<DelayedDestroy>();
  EXPECT_FLOAT_EQ(bd->remainingDelay, 0.5f);
  bd->unscaledTime = true;
  // Stops scaled time. RunSeconds still moves unscaled time on, so the countdown again ends
  // between 0.4 s and 0.6 s.
  world.time().timeScale = 0.f;
  world.RunSeconds(0.4f);
  EXPECT_TRUE(b->Used());
  world.RunSeconds(0.2f);
  EXPECT_FALSE(b->Used());
  world.time().timeScale = 1.f;

  // the routine form, started by the caller on one of its own components
  PooledObject* c = Get();
  // Both fields are raised because the countdown already runs from remainingDelay. At 100 s it
  // cannot end within the test, so the release below comes from the routine's 0.3 s.
  c->GetComponent<DelayedDestroy>()->delay = 100.f;
  c->GetComponent<DelayedDestroy>()->remainingDelay = 100.f;
  // The routine runs on a component of parent, so it does not depend on the clone it releases.
  parent->AddComponent<PoolProbe>()->StartRoutine(PoolsManager::DelayReleaseObject(&c->gameObject(), 0.3f));
  world.RunSeconds(0.2f);
  EXPECT_TRUE(c->Used());
  world.RunSeconds(0.2f);
  EXPECT_FALSE(c->Used());
}

}  // namespace
