// World-anchored interface: the projection over a world point, the components that keep an
// element there, and bursts of flying icons - their spacing, queueing, cap, scatter order and
// arrival sounds.
#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/Camera.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PoppingIcons.h"
#include "game/ui/UIAlignToWorld.h"
#include "game/ui/UIPoppingFromWorld.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/ui/UIMoveToTarget.h"
#include "toolkit/ui/UIUtils.h"

using namespace engine;
using Nerak::Toolkit::UIUtils;
using Nerak::Toolkit::Pooling::PooledObject;
using Nerak::Toolkit::Pooling::PoolsManager;
using Nerak::Toolkit::UI::UIMoveToTarget;

namespace {

std::shared_ptr<const AudioClip> Clip(const char* name) {
  PcmData pcm;
  pcm.samples.assign(44100 * 20, 0.1f);  // long enough to be counted while it plays
  return AudioClip::Create(name, std::move(pcm));
}

// A 540×960 screen, a camera at the origin looking along +Z, a 1080×1920 canvas (half a pixel per
// unit), pools, and a popper that flies coin icons to a target in the top-right corner.
struct Popups : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 540, .screenHeight = 960}), nullptr, 77};
  World::Scope scope{world};
  Camera* cam = nullptr;
  GameObject* canvas = nullptr;
  RectTransform* target = nullptr;
  RectTransform* flying = nullptr;
  PoolsManager* pools = nullptr;
  UIMoveToTarget* coin = nullptr;  // the template
  UIPoppingFromWorld* popper = nullptr;
  GameObject* source = nullptr;

  Popups() {
    cam = world.CreateGameObject("Camera")->AddComponent<Camera>();
    canvas = world.CreateGameObject("Hud");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    target = Element("CoinsIcon", Vector2(440.f, 860.f));
    flying = Element("Flying", Vector2(0.f));
    auto* poolsGo = world.CreateGameObject("Pools");
    // The pools object stays asleep until its container is assigned. The popper below is built the
    // same way, so both wake with their fields filled in.
    poolsGo->SetActive(false);
    pools = poolsGo->AddComponent<PoolsManager>();
    pools->poolsContainer = &world.CreateGameObject("Parked", &poolsGo->transform())->transform();
    poolsGo->SetActive(true);
    GameObject* tpl = world.CreateDetached("Coin");
    tpl->AddComponent<RectTransform>()->SetSizeDelta(Vector2(64.f));
    tpl->AddComponent<Image>()->SetRaycastTarget(false);
    tpl->AddComponent<PooledObject>();
    coin = tpl->AddComponent<UIMoveToTarget>();
    // The template must not take off by itself: the popper launches the clones. With destroyOnEnd
    // an icon leaves the flying container when it lands, which is what lets InFlight fall back to
    // zero.
    coin->autoStart = false;
    coin->destroyOnEnd = true;
    coin->animDuration = 100.f;  // stays in the air unless a test shortens it
    // A straight line, so its last key has an incoming tangent of 1. The scatter test relies on
    // that value to show that bending a clone leaves the template alone.
    coin->xCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    coin->yCurve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    auto* popperGo = world.CreateGameObject("Popper");
    popperGo->SetActive(false);
    popper = popperGo->AddComponent<UIPoppingFromWorld>();
    popper->currencyTargetPos = target;
    popper->poppingCont = &flying->transform();
    popper->collectCoinSFX.clip = Clip("pop");
    popperGo->SetActive(true);
    source = world.CreateGameObject("Pickup");
    source->transform().SetPosition(Vector3(1.f, -2.f, 10.f));
    // Runs the first frame here, so that each test begins with the objects already started.
    world.Step();
  }
  RectTransform* Element(const char* name, Vector2 at, Transform* parent = nullptr) {
    GameObject* go = world.CreateGameObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(at);
    return rt;
  }
  // Counts every child of the flying container, so a test that adds an element of its own there
  // has to take its count first.
  size_t InFlight() { return flying->transform().childCount(); }
  // Each sound is an object under the popper named after its clip. The count covers sounds that
  // still exist, so it works as a running total just as long as the clips outlast the test.
  size_t Sounds(const char* clip) {
    size_t n = 0;
    for (Transform* t : popper->transform().children()) n += t->gameObject().name == std::string("SFX_") + clip;
    return n;
  }
  Vector2 OnScreen(const RectTransform* rt) {
    Vector3 p = rt->transform().position();
    return Vector2(p.x, p.y);
  }
  // Gives screen pixels, the same space OnScreen reads from an element's transform, so the two can
  // be compared directly.
  Vector2 Projected(const Vector3& world) {
    Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2(s.x, s.y);
  }
};

void ExpectNear(Vector2 a, Vector2 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST_F(Popups, AnElementIsPlacedOverAWorldPointUnlessThePointIsBehindTheCamera) {
  RectTransform* parent = Element("Panel", Vector2(100.f, -50.f));
  RectTransform* label = Element("Label", Vector2(0.f), &parent->transform());
  const Vector3 front(2.f, 1.f, 10.f);
  UIUtils::AlignToWorldPosition(front, label, Vector2(0.f));
  ExpectNear(OnScreen(label), Projected(front), "over the point, whatever its parent's place");
  UIUtils::AlignToWorldPosition(front, label, Vector2(30.f, 40.f));
  // The canvas is drawn at half a pixel per unit, so an offset of (30, 40) moves the label by (15,
  // 20) pixels.
  ExpectNear(OnScreen(label), Projected(front) + Vector2(15.f, 20.f), "the offset is in canvas units");
  const Vector2 placed = OnScreen(label);
  // The second point has z = 0, level with the camera, where a perspective projection would divide
  // by zero. It is treated like the point behind: the label stays where it last was.
  for (const Vector3& behind : {Vector3(0.f, 0.f, -5.f), Vector3(1.f, 1.f, 0.f)}) {
    UIUtils::AlignToWorldPosition(behind, label, Vector2(0.f));
    ExpectNear(OnScreen(label), placed, "a point at or behind the camera leaves it");
  }

  // the components: once on the first frame, or every frame with keepAligned
  auto* fixed = Element("Fixed", Vector2(0.f))->gameObject().AddComponent<UIAlignToWorldTarget>();
  auto* follows = Element("Follows", Vector2(0.f))->gameObject().AddComponent<UIAlignToWorldTarget>();
  fixed->target = follows->target = &source->transform();
  follows->keepAligned = true;
  auto* atPoint = Element("AtPoint", Vector2(0.f))->gameObject().AddComponent<UIAlignToWorldPosition>();
  atPoint->targetPosition = front;
  world.Step();
  ExpectNear(OnScreen(fixed->rectTransform.get()), Projected(source->transform().position()), "first frame");
  ExpectNear(OnScreen(atPoint->rectTransform.get()), Projected(front), "first frame");
  const Vector3 was = source->transform().position();
  source->transform().SetPosition(Vector3(-3.f, 2.f, 20.f));
  world.Step();
  // Both components share one target that has moved since the first frame. The one without
  // keepAligned must still sit over the old place, which is why `was` is saved before the move.
  ExpectNear(OnScreen(fixed->rectTransform.get()), Projected(was), "not kept aligned");
  ExpectNear(OnScreen(follows->rectTransform.get()), Projected(source->transform().position()), "kept aligned");
}

TEST_F(Popups, ABurstIsSpacedToFitItsTimeAndCappedAndAlwaysSounds) {
  struct Case {
    int32_t n;
    float spacing;
  } cases[] = {{10, 0.05f}, {100, 0.01f}, {1, 0.05f}, {0, 0.05f}};
  // The spacing is the smaller of 0.05 and the group time divided by the count. Ten icons would
  // allow 0.1 and stay at 0.05, while a hundred must close up to 0.01. A count of zero gives the
  // full 0.05 instead of a division by zero.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(PoppingIcons::Spacing(c.n, 0.05f, 1.f), c.spacing) << c.n;

  popper->minPoppinCoinDT = 0.05f;
  popper->maxPoppingCoinGroupDuration = 1.f;
  popper->PopFrom(&source->transform(), coin, 500);
  EXPECT_EQ(Sounds("pop"), 1u);
  // A whole burst fits within its group time of 1 s, so 1.1 s is enough to launch every icon.
  // Flights last 100 s here, so none has landed when they are counted.
  world.RunSeconds(1.1f);
  EXPECT_EQ(InFlight(), 100u) << "the default cap";
  popper->PopFrom(&source->transform(), coin, 0);
  world.RunSeconds(0.5f);
  EXPECT_EQ(InFlight(), 100u);
  EXPECT_EQ(Sounds("pop"), 2u) << "a burst of nothing still sounds";
}

TEST_F(Popups, BurstsInQuickSuccessionQueueBehindEachOther) {
  // An eighth of a second, like the 1/16 s frames below, is exact in binary, so each launch falls
  // on a known frame without rounding.
  popper->minPoppinCoinDT = 0.125f;
  popper->maxPoppingCoinGroupDuration = 10.f;  // large: the spacing stays at its largest
  popper->PopFrom(&source->transform(), coin, 3);
  popper->PopFrom(&source->transform(), coin, 2);
  const double t0 = world.time().time;
  // The first burst takes slots 0 to 2 and the second, asked for in the same frame, takes 3 and 4.
  // The next free moment is therefore five spacings from now.
  EXPECT_FLOAT_EQ(popper->nextPoppingCoinMinTime, static_cast<float>(t0) + 5 * 0.125f);
  // frames of 1/16 s: the first coin pops next frame, then one every second frame
  std::vector<size_t> seen;
  for (int i = 0; i < 10; ++i) {
    world.Step(0.0625f);
    seen.push_back(InFlight());
  }
  // Launches are due at 0, 0.125, 0.25, 0.375 and 0.5 s. Frames end at multiples of 0.0625 s, so
  // the count rises on frames 1, 2, 4, 6 and 8 and then stays at five.
  EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 2, 3, 3, 4, 4, 5, 5, 5}));
}

TEST_F(Popups, IconsStartScatteredInDrawOrderAndEachBendsItsOwnWay) {
  popper->maxPoppingCoinGroupDelta = Vector3(1.f, 2.f, 3.f);
  // Each component is a half-range: x is drawn from -1 to 1, y from -2 to 2 and z from -3 to 3.
  popper->minPoppinCoinDT = 0.f;
  // A copy taken before the burst, so it replays the same draws the popper is about to make. Taken
  // any later, it would be out of step.
  Random expected = world.Service<PopupRandom>().random;
  const Random shared = world.random();
  popper->PopFrom(&source->transform(), coin, 3);
  world.Step();
  ASSERT_EQ(InFlight(), 3u);
  // the first starts at the source; each later one from a scatter drawn x, y, z after the one
  // before was scheduled; the bends are drawn as the icons launch, after every scatter
  auto draw = [&](float h) { return static_cast<float>(-h + 2.0 * h * expected.NextDouble()); };
  std::vector<Vector3> deltas{Vector3(0.f)};
  // Three icons cost nine scatter draws, although the first icon starts at the source and the last
  // scatter goes unused. That last draw still has to be replayed, or the bends compared below
  // would be read too early in the sequence.
  for (int i = 0; i < 3; ++i) {
    // Separate initialisers run from left to right, which fixes the order x, y, z. Passing the
    // draws straight to a function as arguments would leave their order to the compiler.
    float x = draw(1.f), y = draw(2.f), z = draw(3.f);
    deltas.emplace_back(x, y, z);
  }
  // Placed under the same parent as the icons so that anchored positions compare directly. It is
  // added after the count and behind the icons, so children 0 to 2 are still the icons.
  RectTransform* probe = Element("Probe", Vector2(0.f), &flying->transform());
  for (size_t i = 0; i < 3; ++i) {
    auto* icon = flying->transform().GetChild(i)->gameObject().GetComponent<UIMoveToTarget>();
    UIUtils::AlignToWorldPosition(source->transform().position() + deltas[i], probe, Vector2(0.f));
    EXPECT_EQ(icon->GetComponent<RectTransform>()->anchoredPosition(), probe->anchoredPosition()) << "icon " << i;
    // The bend is the incoming tangent of the last x key, from 0 up to 5, with one draw per icon
    // in launch order.
    EXPECT_FLOAT_EQ(icon->xCurve.keys.back().inTangent, static_cast<float>(5.0 * expected.NextDouble())) << "icon " << i;
    EXPECT_EQ(icon->target.get(), target);
  }
  EXPECT_EQ(coin->xCurve.keys.back().inTangent, 1.f) << "the template keeps its curve";
  EXPECT_TRUE(world.random() == shared) << "the game's shared source (the culprit's place) is left alone";
}

TEST_F(Popups, APooledIconReusedManyTimesSoundsOncePerFlight) {
  // A flight of 0.25 s ends well inside each 0.5 s run, so the icon is back in its pool before the
  // next burst asks for one.
  coin->animDuration = 0.25f;
  popper->collectCoinDoneSFX.clip = Clip("tick");
  for (int burst = 1; burst <= 5; ++burst) {
    popper->PopFrom(&source->transform(), coin, 1);
    world.RunSeconds(0.5f);
    EXPECT_EQ(InFlight(), 0u) << "back in its pool";
    // The clip outlasts the test, so the ticks add up to one per burst. An arrival handler left on
    // the reused icon would sound twice on the second flight and make the total 3 instead of 2.
    EXPECT_EQ(Sounds("tick"), static_cast<size_t>(burst));
  }
  // Pools are keyed by the instance ID of the template, not of a clone.
  EXPECT_EQ(pools->pools.at(coin->gameObject().GetInstanceID()).totalObjectsCount, 1) << "one icon, reused";
  // one at once: scattered, no burst sound
  const size_t pops = Sounds("pop");
  // The icon is returned already active, with no frame run in between, unlike a burst, whose icons
  // appear from the next frame.
  UIMoveToTarget* one = popper->PopOneNow(&source->transform(), coin);
  ASSERT_NE(one, nullptr);
  EXPECT_TRUE(one->gameObject().activeSelf());
  EXPECT_EQ(Sounds("pop"), pops);
}

}  // namespace
