// Template spawners: one clone at identity, cleaning before each spawn, nested spawners reached by
// the recursive spawn, spawners without a template, and spawners inside pooled objects.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/services/TemplateSpawner.h"

using namespace Nerak::Toolkit;
using namespace Nerak::Toolkit::Pooling;

namespace {

// Counts OnSpawned calls, which shows whether a repeated Spawn really ran again.
struct CountingSpawner : TemplateSpawner {
  int spawned = 0;
  void OnSpawned() override { ++spawned; }
};
ENGINE_COMPONENT(CountingSpawner);

// Shared setup around one detached "Coin" template, with helpers that build spawners, templates
// holding a spawner, and counts of clones by name.
struct TemplateSpawners : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  engine::GameObject* coin = world.CreateDetached("Coin");

  // Position, scale and rotation all differ from identity, so a spawner that kept the template's
  // own pose would be noticed.
  TemplateSpawners() {
    coin->transform().SetLocalPosition({5, 5, 5});
    coin->transform().SetLocalScale({3, 3, 3});
    coin->transform().SetLocalEulerAngles({0, 45, 0});
  }
  template <class S = TemplateSpawner>
  S* Spawner(engine::GameObject* go, engine::GameObject* tmpl, bool onAwake = false) {
    auto* s = go->AddComponent<S>();
    s->template_ = tmpl ? &tmpl->transform() : nullptr;
    // Set after AddComponent, so on an active object the flag comes too late for waking. A test
    // that needs it deactivates the object first.
    s->spawnOnAwake = onAwake;
    return s;
  }
  // A detached template holding one spawner of `inner`.
  engine::GameObject* Holder(const std::string& name, engine::GameObject* inner) {
    // Both parts are detached, so the spawner in the slot belongs to a template and is not one of
    // the scene's spawners until the holder is cloned.
    auto* h = world.CreateDetached(name);
    auto* slot = world.CreateDetached(name + "Slot");
    slot->transform().SetParent(&h->transform(), false);
    Spawner(slot, inner);
    return h;
  }
  static int Named(engine::GameObject* under, const std::string& name) {
    int n = 0;
    // Inactive objects count too, while those already destroyed but still in the tree are left
    // out.
    for (auto* t : under->GetComponentsInChildren<engine::Transform>(true))
      if (t->gameObject().name == name && !t->gameObject().IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(TemplateSpawners, SpawnKeepsOneCloneAtIdentity) {
  auto* go = world.CreateGameObject("Spot");
  auto* s = Spawner<CountingSpawner>(go, coin);
  s->Spawn();
  engine::Transform* inst = s->instance();
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->parent(), &go->transform());
  EXPECT_EQ(inst->localPosition(), engine::Vector3(0.f));
  EXPECT_EQ(inst->localScale(), engine::Vector3(1.f));
  // A quaternion and its negative are the same rotation, hence the absolute value. Had the coin's
  // 45 degrees stayed, the result would be cos(22.5°), about 0.924.
  EXPECT_NEAR(std::abs(glm::dot(inst->localRotation(), engine::QuatIdentity())), 1.f, 1e-6f);
  EXPECT_TRUE(inst->gameObject().activeSelf());
  s->Spawn();
  // The second Spawn destroys the first clone, and while playing that takes effect with the step;
  // before it, the old child could still be counted.
  world.Step();
  EXPECT_EQ(go->transform().childCount(), 1u);
  EXPECT_EQ(s->spawned, 2);
}

TEST_F(TemplateSpawners, SpawnOnAwakeSpawnsAtCreation) {
  auto* go = world.CreateGameObject("Spot");
  // Keeps the spawner asleep until its template and flag are set; activating the object is then
  // its first waking.
  go->SetActive(false);
  Spawner(go, coin, true);
  go->SetActive(true);
  EXPECT_EQ(go->transform().childCount(), 1u);
}

TEST_F(TemplateSpawners, WithoutTemplateNothingOfItsOwnIsTouchedButNestedSpawnersAreCleaned) {
  auto* go = world.CreateGameObject("Empty");
  auto* empty = Spawner(go, nullptr);
  auto* keep = world.CreateGameObject("Keep", &go->transform());
  auto* nested = Spawner(world.CreateGameObject("Nested", &go->transform()), coin);
  nested->Spawn();
  // Without a template this is a no-op: no instance appears, and the children stay for the checks
  // below.
  empty->Spawn();
  EXPECT_EQ(empty->instance(), nullptr);
  // The outer spawner has no clone of its own, yet the walk goes on to the nested one and removes
  // its coin. "Keep" was not spawned, so it stays.
  empty->RecursiveClean();
  world.Step();
  EXPECT_EQ(keep->transform().parent(), &go->transform());
  EXPECT_EQ(nested->transform().childCount(), 0u);
  EXPECT_EQ(nested->instance(), nullptr);
}

TEST_F(TemplateSpawners, RecursiveSpawnFillsEverySpawnerBelowOnce) {
  engine::GameObject* inner = Holder("Inner", coin);      // Inner > InnerSlot[spawner of Coin]
  engine::GameObject* outer = Holder("Outer", inner);     // Outer > OuterSlot[spawner of Inner]
  auto* go = world.CreateGameObject("Part");
  Spawner(go, outer);
  // Each spawn brings in the next spawner: Part gets Outer, the slot in Outer gets Inner, and the
  // slot in Inner gets Coin. The walk has to reach spawners that did not exist when it started.
  TemplateSpawner::RecursiveSpawn(go);
  world.Step();
  EXPECT_EQ(Named(go, "Outer"), 1);
  EXPECT_EQ(Named(go, "Inner"), 1);
  EXPECT_EQ(Named(go, "Coin"), 1);
  TemplateSpawner::RecursiveSpawn(go);  // again: cleaned first, still one of each
  world.Step();
  EXPECT_EQ(Named(go, "Coin"), 1);
  // The three are on Part, in the Outer clone and in the Inner clone. Spawners inside the detached
  // templates are not counted.
  EXPECT_EQ(world.FindAll<TemplateSpawner>().size(), 3u);
}

TEST_F(TemplateSpawners, ASpawnerInsideAPooledObjectRespawnsWhenTheObjectIsReused) {
  auto* mgrGo = world.CreateGameObject("Pools");
  mgrGo->AddComponent<PoolsManager>();
  engine::GameObject* crate = Holder("Crate", coin);
  auto* cratePo = crate->AddComponent<PooledObject>();
  auto* level = world.CreateGameObject("Level");
  PooledObject* a = PoolsManager::InstantiateTemplate(cratePo, &level->transform(), {0, 0, 0}, engine::QuatIdentity(), true);
  auto* slot = a->GetComponentInChildren<TemplateSpawner>();
  EXPECT_NE(slot->instance(), nullptr);  // handed out active: its spawner is reset, which spawns
  // Released and taken again without a step in between, so the old coin's destruction may still be
  // pending when the new one is spawned; the step below settles that before counting.
  PoolsManager::ReleaseObject(&a->gameObject());
  PooledObject* b = PoolsManager::InstantiateTemplate(cratePo, &level->transform(), {0, 0, 0}, engine::QuatIdentity(), true);
  ASSERT_EQ(b, a);
  world.Step();
  EXPECT_EQ(Named(&b->gameObject(), "Coin"), 1);
}

TEST_F(TemplateSpawners, ASpawnerInsideAPooledObjectGivesItsCloneBackOnRelease) {
  auto* mgrGo = world.CreateGameObject("Pools");
  auto* mgr = mgrGo->AddComponent<PoolsManager>();
  // Makes the coin poolable, so the crate's inner spawner takes its clone from a pool and must
  // return it there, not destroy it.
  auto* coinPo = coin->AddComponent<PooledObject>();
  engine::GameObject* crate = Holder("Crate", coin);
  auto* cratePo = crate->AddComponent<PooledObject>();
  auto* level = world.CreateGameObject("Level");
  PooledObject* a = PoolsManager::InstantiateTemplate(cratePo, &level->transform(), {0, 0, 0}, engine::QuatIdentity(), true);
  auto* slot = a->GetComponentInChildren<TemplateSpawner>();
  ASSERT_NE(slot->instance(), nullptr);
  // the release deactivates the crate before telling its parts
  PoolsManager::ReleaseObject(&a->gameObject());
  // The spawner forgets its clone in the same call, so a reused crate does not hold on to a coin
  // that the pool may hand to someone else.
  EXPECT_EQ(slot->instance(), nullptr);
  Pool& coins = mgr->pools.at(coin->GetInstanceID());
  EXPECT_TRUE(coins.usedObjets.empty());
  ASSERT_EQ(coins.freeObjects.size(), 1u);
  // The coin is parked under the manager's container and no longer under the crate's slot, so the
  // two are pooled independently.
  EXPECT_EQ(coins.freeObjects[0]->transform().parent(), mgr->poolsContainer.get());
  (void)coinPo;
}

TEST_F(TemplateSpawners, SpawnersWorkWhileTheSceneIsEdited) {
  // Outside play, destruction is immediate, which is why the child count below is right without a
  // step.
  world.SetPlaying(false);
  auto* go = world.CreateGameObject("Spot");
  auto* s = Spawner(go, coin);
  s->Spawn();
  s->Spawn();
  EXPECT_EQ(go->transform().childCount(), 1u);  // the first clone went at once
}

}  // namespace
