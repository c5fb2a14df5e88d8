// The mover: its flight along two curves between end-of-frame waits, its delay, a flight of no
// duration, and pooled movers that go back to their pool and tell only their own launcher.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/ui/UIMoveToTarget.h"

using namespace engine;
using namespace Nerak::Toolkit::UI;
using Nerak::Toolkit::Pooling::PooledObject;
using Nerak::Toolkit::Pooling::PoolsManager;

namespace {

struct Launcher : Component {
  int arrivals = 0;
  void Arrived() { ++arrivals; }
};

struct MoverFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* canvas = nullptr;
  RectTransform* target = nullptr;
  MoverFixture() {
    canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    target = Element("Target", Vector2(400.f, 200.f));
  }
  RectTransform* Element(const char* name, Vector2 at, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(at);
    return rt;
  }
  UIMoveToTarget* Mover(const char* name, Vector2 at, float duration) {
    RectTransform* rt = Element(name, at);
    rt->gameObject().SetActive(false);
    auto* m = rt->gameObject().AddComponent<UIMoveToTarget>();
    m->target = target;
    m->animDuration = duration;
    m->autoStart = false;
    m->xCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    m->yCurve = AnimationCurve({Keyframe(0.f, 0.f), Keyframe(0.5f, 0.f), Keyframe(1.f, 1.f)});  // y waits, then catches up
    return m;
  }
  std::vector<Vector2> Fly(RectTransform* rt, int frames, float dt = 0.25f) {
    std::vector<Vector2> at;
    for (int i = 0; i < frames; ++i) {
      world.Step(dt);
      at.push_back(rt->anchoredPosition());
    }
    return at;
  }
};

TEST_F(MoverFixture, FliesAlongItsCurvesFromWhereItStandsAtTheEndOfTheFrame) {
  UIMoveToTarget* m = Mover("Coin", Vector2(0.f), 1.f);
  int done = 0;
  m->onMoveDone.AddListener([&] { ++done; });
  RectTransform* rt = m->GetComponent<RectTransform>();
  m->gameObject().SetActive(true);  // enabling starts a flight
  rt->SetAnchoredPosition(Vector2(-200.f, 0.f));  // placed after the start, same frame
  // frame 1 ends before the delay (none) has run; the delay ends in frame 2's routines, which
  // take the first step (t = 0.25) and then the second at that frame's end; then one step at the
  // end of each frame
  auto at = Fly(rt, 4);
  EXPECT_EQ(at[0], Vector2(-200.f, 0.f));
  EXPECT_EQ(at[1], Vector2(100.f, 0.f));
  EXPECT_EQ(at[2], Vector2(250.f, 100.f));
  EXPECT_EQ(at[3], Vector2(400.f, 200.f));
  EXPECT_EQ(done, 0) << "the end is seen one frame after the last step";
  EXPECT_EQ(Fly(rt, 1)[0], Vector2(400.f, 200.f));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(m->gameObject().activeSelf()) << "destroyOnEnd off: it stays";
  EXPECT_EQ(m->rectTransform.get(), rt) << "its own, from its first frame";
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(MoverFixture, WaitsItsDelayInGameTimeAndAFlightOfNoDurationOnlyEnds) {
  UIMoveToTarget* m = Mover("Coin", Vector2(10.f, 20.f), 0.f);
  m->initialDelay = 0.5f;
  int done = 0;
  m->onMoveDone.AddListener([&] { ++done; });
  m->gameObject().SetActive(true);
  world.time().timeScale = 0.f;  // the delay is game time: a paused game holds it
  RectTransform* rt = m->GetComponent<RectTransform>();
  Fly(rt, 8);
  EXPECT_EQ(done, 0);
  world.time().timeScale = 1.f;
  Fly(rt, 1);
  EXPECT_EQ(done, 0);
  auto at = Fly(rt, 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(at[0], Vector2(10.f, 20.f)) << "no duration: it never moved";
}

TEST_F(MoverFixture, APooledMoverGoesBackToItsPoolAndTellsItsOwnLauncherOnce) {
  GameObject* poolsGo = world.CreateGameObject("Pools");
  poolsGo->SetActive(false);
  auto* pools = poolsGo->AddComponent<PoolsManager>();
  pools->poolsContainer = &world.CreateGameObject("Parked", &poolsGo->transform())->transform();
  poolsGo->SetActive(true);
  GameObject* tpl = world.CreateDetached("Icon");
  tpl->AddComponent<RectTransform>();
  tpl->AddComponent<Image>();
  tpl->AddComponent<PooledObject>();
  auto* tm = tpl->AddComponent<UIMoveToTarget>();
  tm->target = target;
  tm->animDuration = 0.5f;
  tm->autoStart = false;
  tm->destroyOnEnd = true;
  tm->xCurve = tm->yCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
  auto* launcher = world.CreateGameObject("Launcher")->AddComponent<Launcher>();

  auto launch = [&](bool hook) {
    UIMoveToTarget* icon = PoolsManager::InstantiateTemplate(tm, &canvas->transform(), Vector3(0.f), QuatIdentity(), false);
    icon->gameObject().SetActive(true);
    if (hook) icon->CallOnceWhenDone<&Launcher::Arrived>(launcher);
    icon->StartMove();  // a second flight beside the one enabling started
    return icon;
  };
  int done = 0;
  UIMoveToTarget* first = launch(true);
  first->onMoveDone.AddListener([&] { ++done; });
  world.RunSeconds(1.f);
  EXPECT_EQ(done, 1) << "the first flight to end releases the icon and stops the other";
  EXPECT_EQ(launcher->arrivals, 1);
  EXPECT_FALSE(first->gameObject().activeSelf());
  EXPECT_EQ(first->transform().parent(), pools->poolsContainer.get());

  // reused by someone who does not listen: the first launcher hears nothing more
  UIMoveToTarget* again = launch(false);
  EXPECT_EQ(again, first);
  world.RunSeconds(1.f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(launcher->arrivals, 1);
  // a flight cut short (the level cleared) forgets its listener
  again = launch(true);
  world.Step();
  PoolsManager::ReleaseObject(&again->gameObject());
  again = launch(false);
  world.RunSeconds(1.f);
  EXPECT_EQ(launcher->arrivals, 1);
  EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
