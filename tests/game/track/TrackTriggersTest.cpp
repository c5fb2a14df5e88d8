// Track triggers and props: spawner triggers (once, delayed, misplaced), animator parameters,
// facing and mirroring props, walking characters on platforms.
#include "engine/Animator.h"
#include "engine/Log.h"
#include "game/track/MovingPlatforme.h"
#include "game/track/TrackProps.h"
#include "game/track/TrackTriggers.h"
#include "tests/game/track/TrackFixture.h"
#include "toolkit/services/TemplateSpawner.h"

using Nerak::Toolkit::TemplateSpawner;

namespace {

// Spawning runs in two levels. The part's own spawner clones `content`, and the two slot spawners
// inside that clone then make one coin each, so a complete run of the trigger ends with two coins.
struct TrackTriggerZones : TrackFixture {
  engine::GameObject* coin = world.CreateDetached("Coin");
  engine::GameObject* content = world.CreateDetached("Content");
  TrackTriggerZones() {
    for (const char* slot : {"Slot1", "Slot2"}) {
      auto* s = world.CreateDetached(slot);
      s->transform().SetParent(&content->transform(), false);
      auto* sp = s->AddComponent<TemplateSpawner>();
      sp->template_ = &coin->transform();
      // Off here and on the part's spawner, so that a coin in a count was started by the trigger
      // and not by an object waking.
      sp->spawnOnAwake = false;
    }
  }
  // A section part that spawns `content` when its trigger fires.
  SpawnerTrigger* Part(float delay) {
    // Make returns the part inactive. The template and the delay are set while it sleeps, and
    // SetActive(true) below wakes it fully configured.
    auto* part = Make("Part");
    auto* sp = part->AddComponent<TemplateSpawner>();
    sp->template_ = &content->transform();
    sp->spawnOnAwake = false;
    auto* trig = part->AddComponent<SpawnerTrigger>();
    trig->delayBetweenSpawns = delay;
    part->SetActive(true);
    return trig;
  }
  // Counts spawners by what they made. The part's own spawner is among those searched, but its
  // instance is the content clone, so the name check leaves it out.
  int Coins(engine::GameObject* part) {
    int n = 0;
    for (auto* s : part->GetComponentsInChildren<TemplateSpawner>())
      if (s->instance() && s->instance()->gameObject().name == "Coin") ++n;
    return n;
  }
};

TEST_F(TrackTriggerZones, ASpawnerTriggerFiresOncePerLife) {
  SpawnerTrigger* trig = Part(0.f);
  int announced = 0;
  trig->DidSpawn.AddListener([&](SpawnerTrigger* t) {
    EXPECT_EQ(t, trig);
    ++announced;
  });
  trig->SpawnAll();
  // The second call must change nothing: one announcement, one content clone and two coins remain.
  trig->SpawnAll();
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(Coins(&trig->gameObject()), 2);
  EXPECT_EQ(trig->transform().childCount(), 1u);  // one content clone
}

TEST_F(TrackTriggerZones, WithADelayTheAnnouncementComesFirstAndSpawnersFollowOneByOne) {
  SpawnerTrigger* trig = Part(0.5f);
  // Starts at -1 so that an announcement made before any coin, which stores 0, differs from no
  // announcement at all.
  int coinsWhenAnnounced = -1;
  trig->DidSpawn.AddListener([&](SpawnerTrigger*) { coinsWhenAnnounced = Coins(&trig->gameObject()); });
  trig->SpawnAll();
  EXPECT_EQ(coinsWhenAnnounced, 0);
  EXPECT_EQ(trig->transform().childCount(), 1u);  // the part's own spawner at once
  // The checks fall 0.05 s either side of the delay: nothing at 0.45 s, the first coin by 0.55 s
  // and the second by 1.05 s. The wait thus applies before the first slot as well as between the
  // two.
  world.RunSeconds(0.45f);
  EXPECT_EQ(Coins(&trig->gameObject()), 0);
  world.RunSeconds(0.1f);
  EXPECT_EQ(Coins(&trig->gameObject()), 1);
  world.RunSeconds(0.5f);
  EXPECT_EQ(Coins(&trig->gameObject()), 2);
}

TEST_F(TrackTriggerZones, ASpawnerTriggerWithoutSpawnerReportsIt) {
  auto* go = Make("Stray");
  auto* trig = go->AddComponent<SpawnerTrigger>();
  go->SetActive(true);
  // Capturing starts after the part has woken, so the single error counted comes from SpawnAll.
  engine::LogCapture cap;
  int announced = 0;
  trig->DidSpawn.AddListener([&](SpawnerTrigger*) { ++announced; });
  trig->SpawnAll();
  EXPECT_EQ(cap.Messages(engine::LogLevel::Error).size(), 1u);
  EXPECT_EQ(announced, 0);
  // The flag is set even when nothing could be spawned and no listener was told.
  EXPECT_TRUE(trig->spawned);
}

TEST_F(TrackTriggerZones, AnimBoolTriggerSetsABoolOrFiresATrigger) {
  auto* go = Make("Anim");
  auto* anim = go->AddComponent<engine::Animator>();
  anim->AddParameter("Run", engine::AnimatorControllerParameterType::Bool);
  anim->AddParameter("Jump", engine::AnimatorControllerParameterType::Trigger);
  go->SetActive(true);
  AnimBoolTrigger run;
  run.animKey = "Run";
  run.value = true;
  run.Play(anim);
  EXPECT_TRUE(anim->GetBool("Run"));
  AnimBoolTrigger jump;
  jump.animKey = "Jump";
  jump.isTrigger = true;
  // With isTrigger set, `value` plays no part: the trigger fires although it is false.
  jump.value = false;
  jump.Play(anim);
  EXPECT_TRUE(anim->IsTriggerSet("Jump"));
  jump.Play(nullptr);  // no animator: nothing
}

TEST_F(TrackTriggerZones, RotateToDirectionTurnsByAFifthPerStepOnceMovedFarEnough) {
  auto* go = Make("Walker");
  auto* r = go->AddComponent<RotateToDirection>();
  go->SetActive(true);
  // A frame at the origin gives the component its reference position before the first move.
  Steps(1);
  go->transform().SetPosition({0.05f, 0, 0});
  Steps(1);
  ExpectRot(go->transform().rotation(), engine::QuatIdentity());  // under 0.1: accumulates
  // This step moves just 0.06, but the distance is measured from the last accepted position, still
  // the origin, so 0.11 passes the threshold of 0.1. Measuring from the previous frame would leave
  // a slow walker unturned.
  go->transform().SetPosition({0.11f, 0, 0});
  Steps(1);
  ExpectRot(go->transform().rotation(), engine::Nlerp(engine::QuatIdentity(), engine::LookRotation({1, 0, 0}), 0.2f));
  ExpectVec(r->lastPos, {0.11f, 0, 0});
}

TEST_F(TrackTriggerZones, FixedWorldScaleUndoesOneMirrorOnly) {
  auto* once = Make("Once");
  once->transform().SetLocalScale({-1, 1, 1});
  auto* a = Make("A", once);
  a->AddComponent<FixedWorldScale>();
  auto* twice = Make("Twice", once);
  twice->transform().SetLocalScale({-2, 1, 1});
  auto* b = Make("B", twice);
  b->AddComponent<FixedWorldScale>();
  for (auto* g : {once, a, twice, b}) g->SetActive(true);
  Steps(1);
  // A has a single mirrored ancestor and cancels it with its own -1. Above B the scales multiply
  // to (-1) × (-2) = 2, which is not mirrored, so B keeps its scale of 1. The sign is corrected,
  // not the size.
  ExpectVec(a->transform().localScale(), {-1, 1, 1});
  ExpectVec(a->transform().lossyScale(), {1, 1, 1});
  ExpectVec(b->transform().localScale(), {1, 1, 1});
}

TEST_F(TrackTriggerZones, PlayAnimWalksAndFacesItsPlatform) {
  UseExactSteps();
  auto* section = world.CreateGameObject("Section", &root->transform());
  auto* prop = Make("Prop", section);
  auto* body = Make("Body", prop);
  // Active in itself but still under an inactive prop, so the body and its animator wait for the
  // prop to wake below.
  body->SetActive(true);
  body->transform().SetLocalEulerAngles({0, 30, 0});
  auto* anim = body->AddComponent<engine::Animator>();
  anim->AddParameter("Speed", engine::AnimatorControllerParameterType::Float);
  auto* play = prop->AddComponent<PlayAnim>();
  play->anim = anim;
  auto* platform = prop->AddComponent<MovingPlatforme>();
  platform->moveDuration = 1.f;
  platform->moveDelta = {10, 0, 0};
  platform->pingpong = true;
  platform->local = true;
  prop->SetActive(true);
  Steps(2);
  EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 9.f);
  ExpectVec(play->startRot, {0, 30, 0});
  // The inverse is the authored rotation turned half round: 30 + 180 = 210 degrees about y.
  ExpectVec(play->inverseStartRot, {0, 210, 0});
  ExpectVec(body->transform().forward(), {1, 0, 0});
  // a turn from elsewhere, of the body or of the prop that carries it, is undone the next frame
  body->transform().SetLocalEulerAngles({0, 180, 0});
  Steps(1);
  ExpectVec(body->transform().forward(), {1, 0, 0});
  prop->transform().SetLocalEulerAngles({0, 45, 0});
  Steps(1);
  ExpectVec(body->transform().forward(), {1, 0, 0});
  // With the four steps above this makes 66, or 66/64 s. That is just past the one-second outward
  // leg, so the platform has turned and the body faces -X.
  Steps(62);
  ExpectVec(body->transform().forward(), {-1, 0, 0});  // on the way back

  platform->moveDuration = 0.f;
  platform->moveRotationDuration = 1.f;
  platform->inverseRot = true;
  Steps(1);
  // With no travel left to face, inverseRot selects the stored inverse rotation. The angle is read
  // locally because the prop was itself turned by 45 degrees earlier.
  EXPECT_NEAR(body->transform().localEulerAngles().y, 210.f, 0.01f);
}

}  // namespace
