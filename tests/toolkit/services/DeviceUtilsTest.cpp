// Device and scene utilities: component lookups, store rating, auto-rotation, pause and resume
// countdown, camera frustum arithmetic and the one-line scene components.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "toolkit/services/CameraUtils.h"
#include "toolkit/services/ComponentsUtils.h"
#include "toolkit/services/FpsCounter.h"
#include "toolkit/services/PauseController.h"
#include "toolkit/services/RatingManager.h"
#include "toolkit/services/SceneUtils.h"
#include "toolkit/services/ScreenAutorotation.h"
#include "toolkit/ui/TextWrapper.h"

using namespace Nerak::Toolkit;

namespace {

// Runs the small device and scene helpers in a world on a headless platform, Android by default
// and a Linux desktop in the derived fixture. Tests set up a few objects, then step the world or
// change its focus and pause state. Results are read from the platform's recorded calls and opened
// addresses, from the captured log or from the components themselves. The world owns the platform,
// and the fixture keeps only a plain pointer to it.
struct DeviceUtils : ::testing::Test {
  engine::HeadlessPlatform* platform = nullptr;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::World::Scope> scope;
  explicit DeviceUtils(engine::RuntimePlatform runtime = engine::RuntimePlatform::Android) {
    auto p = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessOptions{.runtime = runtime});
    // Taken before the move, which leaves p empty; the pointer is good only while the world lives.
    platform = p.get();
    world = std::make_unique<engine::World>(std::move(p));
    scope = std::make_unique<engine::World::Scope>(*world);
  }
  ~DeviceUtils() override {
    // The scope refers to the world, so it has to end first.
    scope.reset();
    world.reset();
  }
};
// Same setup with a desktop runtime, for helpers whose behaviour depends on the platform they run
// on.
struct DesktopUtils : DeviceUtils {
  DesktopUtils() : DeviceUtils(engine::RuntimePlatform::LinuxPlayer) {}
};

TEST_F(DeviceUtils, ComponentLookupsFillEmptySlotsOnly) {
  auto* top = world->CreateGameObject("Top");
  auto* cam = top->AddComponent<engine::Camera>();
  auto* mid = world->CreateGameObject("Mid", &top->transform());
  auto* low = world->CreateGameObject("Low", &mid->transform());
  auto* place = low->AddComponent<PlaceBetween>();
  // The chain is Top with the camera, Mid with this component, Low with PlaceBetween, so a lookup
  // from here has one match above and one below.
  auto* self = mid->AddComponent<DisableOnStart>();

  engine::Ref<engine::Camera> up;
  EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInParent(*self, up));
  EXPECT_EQ(up.get(), cam);
  engine::Ref<PlaceBetween> down;
  EXPECT_TRUE(ComponentsUtils::GetRequiredComponentInChildren(*self, down));
  EXPECT_EQ(down.get(), place);
  engine::Ref<engine::Camera> own;
  // Mid has no camera of its own, and the one on Top must not count for a lookup on the object
  // itself.
  EXPECT_FALSE(ComponentsUtils::GetRequiredComponent(*self, own));
  EXPECT_EQ(ComponentsUtils::GetRequiredComponent<DisableOnStart>(*self), self);
  engine::Camera* preset = cam;
  // Low has no camera either, so the true can only come from the pointer being filled beforehand.
  EXPECT_TRUE(ComponentsUtils::GetRequiredComponent(*place, preset));  // already set: kept
  EXPECT_EQ(preset, cam);
}

TEST_F(DeviceUtils, RatingOpensTheConfiguredWebOrStorePageOfThisPlatformOnly) {
  engine::LogCapture cap;
  // No manager exists yet; the static call has to log this and return.
  RatingManager::TryOpenRating();
  EXPECT_TRUE(cap.Contains("TryOpenRating but there is not RatingManager instance in the scene."));

  auto conf = std::make_shared<RatingConf>();
  // Android stands second, and the later changes to platformsConf[1] and the pop_back rely on that
  // order.
  conf->platformsConf = {{engine::RuntimePlatform::IPhonePlayer, "https://apps.example/ios"},
                         {engine::RuntimePlatform::Android, "https://play.example/details?id=game"}};
  auto* m = world->CreateGameObject("Rating")->AddComponent<RatingManager>();
  m->conf = conf;
  RatingManager::TryOpenRating();
  EXPECT_EQ(platform->openedUrls(), (std::vector<std::string>{"https://play.example/details?id=game"}));

  // the stores' own links open too
  for (const char* store : {"market://details?id=game", "itms-apps://apps.example/app/id123"}) {
    conf->platformsConf[1].ratingUrl = store;
    EXPECT_TRUE(m->OpenRating()) << store;
    EXPECT_EQ(platform->openedUrls().back(), store);
  }
  size_t opened = platform->openedUrls().size();
  // Covers other schemes, a space in the host, a missing host, a missing double slash and text
  // around the address. Each has to be refused with exactly one error and nothing opened.
  for (const char* bad : {"file:///etc/passwd", "https://a b", "javascript:x", "https://", "market://", "itms-apps:///x",
                          "market:details", "\"https://x\"; rm -rf ~", "intent://x#Intent;end"}) {
    cap.Clear();
    conf->platformsConf[1].ratingUrl = bad;
    EXPECT_FALSE(m->OpenRating()) << bad;
    EXPECT_EQ(cap.Messages(engine::LogLevel::Error).size(), 1u) << bad;
  }
  EXPECT_EQ(platform->openedUrls().size(), opened);
  // The scheme is matched without regard to case.
  EXPECT_TRUE(RatingManager::IsOpenableUrl("HTTP://Example.com/x"));

  // Removes the Android entry and leaves the iPhone one, which must not be used in its place.
  conf->platformsConf.pop_back();
  cap.Clear();
  EXPECT_FALSE(m->OpenRating());
  EXPECT_TRUE(cap.Contains("OpenRating called but no conf defined for current platform."));
}

TEST_F(DeviceUtils, AutoRotationFollowsTheAndroidSettingWhenFocusComesBack) {
  // The responder captures this by reference, so changing it later changes what the platform
  // answers.
  int setting = 1;
  // the bridge answers objects by handle: the activity, then its content resolver
  platform->responder = [&](const engine::PlatformCall& c) -> engine::PlatformValue {
    if (c.channel != "android") return std::monostate{};
    if (c.name == "getStatic") return std::string("activity#1");
    if (c.target == "activity#1" && c.name == "getContentResolver") return std::string("resolver#7");
    // Answers only when the first argument is the resolver handle, so the setting can be read only
    // by passing on the result of the call before.
    if (c.name == "getInt" && !c.args.empty() && c.args[0] == engine::PlatformValue(std::string("resolver#7")))
      return setting;
    return std::monostate{};
  };
  auto* r = world->CreateGameObject("Rotation")->AddComponent<ScreenAutorotation>();
  EXPECT_TRUE(r->DeviceAutoRotationIsOn());
  auto android = platform->CallsOn("android");
  // One call each for the activity, its resolver and the setting; the last must carry the handle,
  // which the text below checks.
  ASSERT_EQ(android.size(), 3u);
  EXPECT_EQ(engine::ToString(android[2]),
            "android:android.provider.Settings$System.getInt(\"resolver#7\", \"accelerometer_rotation\")");
  platform->ClearCalls();
  // Losing focus makes no platform call; the setting is read again only when focus returns.
  world->SetApplicationFocus(false);
  EXPECT_TRUE(platform->calls().empty());
  setting = 0;
  world->SetApplicationFocus(true);
  auto screen = platform->CallsOn("screen");
  // With the setting at 0 the component writes five screen properties, portrait autorotation
  // first, now false, and the orientation last.
  ASSERT_EQ(screen.size(), 5u);
  EXPECT_EQ(screen[0].name, "autorotateToPortrait");
  EXPECT_EQ(std::get<bool>(screen[0].args[0]), false);
  EXPECT_EQ(screen[4].name, "orientation");
}

TEST_F(DesktopUtils, AutoRotationIsOffOnADesktop) {
  auto* r = world->CreateGameObject("Rotation")->AddComponent<ScreenAutorotation>();
  EXPECT_FALSE(r->DeviceAutoRotationIsOn());
  // The desktop answer is given without a single call to the Android bridge.
  EXPECT_TRUE(platform->CallsOn("android").empty());
}

// Collects the controller's events in order. The listeners point to this object, so it must stay
// alive and in place for as long as the controller can raise events.
struct PauseTrace {
  std::vector<std::string> events;
  void Attach(PauseController* p) {
    p->onGamePaused.AddListener([this] { events.push_back("paused"); });
    p->onGameResuming.AddListener([this] { events.push_back("resuming"); });
    p->onGameResumed.AddListener([this] { events.push_back("resumed"); });
  }
};

TEST_F(DeviceUtils, PauseAndCountdownResume) {
  auto* p = world->CreateGameObject("Pause")->AddComponent<PauseController>();
  p->resumingCountdown = 3;
  p->autoResume = true;
  PauseTrace trace;
  trace.Attach(p);
  world->SetApplicationPaused(true);
  EXPECT_FALSE(p->Paused());  // no game running
  p->StartGame();
  world->SetApplicationPaused(true);
  // The repeated pause must not raise a second event: the trace below holds paused once.
  world->SetApplicationPaused(true);
  EXPECT_TRUE(p->Paused());
  // With autoResume set, coming back starts the countdown without a call to Resume.
  world->SetApplicationPaused(false);
  EXPECT_TRUE(p->Resuming());
  world->time().timeScale = 0.f;  // the countdown runs on unscaled time
  world->RunSeconds(1.25f);
  // 3 s less 1.25 s leaves 1.75 s; the tolerance allows for time advancing in whole frames. The
  // game still counts as paused during the countdown.
  EXPECT_NEAR(p->ResumingRemainingTime(), 1.75f, 0.02f);
  EXPECT_TRUE(p->Paused());
  // Makes 3.5 s in all, past the 3 s countdown, and the remaining time stops at 0 instead of going
  // negative.
  world->RunSeconds(2.25f);
  EXPECT_FLOAT_EQ(p->ResumingRemainingTime(), 0.f);
  EXPECT_FALSE(p->Paused());
  EXPECT_FALSE(p->Resuming());
  EXPECT_EQ(trace.events, (std::vector<std::string>{"paused", "resuming", "resumed"}));

  // Without a countdown Resume finishes within the call, so no step is needed before the checks.
  p->resumingCountdown = 0;
  p->Pause();
  p->Resume();
  EXPECT_FALSE(p->Paused());
  EXPECT_EQ(trace.events.back(), "resumed");
  p->Pause();
  // Stopping while paused clears all three states, not just the started one.
  p->StopGame();
  EXPECT_FALSE(p->Started() || p->Paused() || p->Resuming());
}

TEST_F(DesktopUtils, PauseIgnoresTheHostUnlessAskedTo) {
  auto* p = world->CreateGameObject("Pause")->AddComponent<PauseController>();
  p->StartGame();
  world->SetApplicationPaused(true);
  EXPECT_FALSE(p->Paused());
  // The same host pause that was ignored above takes effect once this is set.
  p->pauseInEditor = true;
  world->SetApplicationPaused(true);
  EXPECT_TRUE(p->Paused());
}

TEST_F(DeviceUtils, CameraFrustum) {
  auto* go = world->CreateGameObject("Cam");
  go->transform().SetPosition({0, 2, -10});
  auto* cam = go->AddComponent<engine::Camera>();
  cam->fieldOfView = 60.f;
  cam->aspect = 0.5f;
  // The plane is 10 units ahead, so the height is 2 * 10 * tan(30°) = 11.547, and an aspect of 0.5
  // halves that to a width of 5.7735.
  EXPECT_NEAR(CameraUtils::GetFrustumHeightAtZ(*cam, 0.f), 11.547f, 1e-3f);
  EXPECT_NEAR(CameraUtils::GetFrustumWidthAtZ(*cam, 0.f), 5.7735f, 1e-3f);
  CamBounds b = CameraUtils::GetCamBounds(*cam, 0.f);
  // The bounds are centred on the camera's y of 2 and reach half the height, 5.7735, up and down.
  EXPECT_NEAR(b.top, 2.f + 5.7735f, 1e-3f);
  EXPECT_NEAR(b.bottom, 2.f - 5.7735f, 1e-3f);
  // The inverse: asked for the width found above, it must give back the camera's own z of -10.
  EXPECT_NEAR(CameraUtils::GetCamZForFrustumWidthAtZ(*cam, 0.f, 5.7735f), -10.f, 1e-3f);
}

TEST_F(DeviceUtils, OneLineSceneComponents) {
  auto* camGo = world->CreateGameObject("Cam");
  camGo->transform().SetRotation(engine::Euler({10, 20, 0}));
  world->SetMainCamera(camGo->AddComponent<engine::Camera>());
  auto* board = world->CreateGameObject("Board");
  board->AddComponent<FacingCamera>();
  auto* hidden = world->CreateGameObject("Hidden");
  hidden->AddComponent<DisableOnStart>();
  auto* a = world->CreateGameObject("A");
  a->transform().SetPosition({2, 0, 0});
  auto* b = world->CreateGameObject("B");
  b->transform().SetPosition({4, 2, 0});
  auto* mid = world->CreateGameObject("Mid")->AddComponent<PlaceBetween>();
  mid->obj1 = &a->transform();
  mid->Place();
  EXPECT_EQ(mid->transform().position(), engine::Vector3(0.f));  // one end missing: nothing
  mid->obj2 = &b->transform();
  // With both ends set the object goes to the midpoint of (2, 0, 0) and (4, 2, 0), which is (3, 1,
  // 0).
  mid->Place();
  EXPECT_EQ(mid->transform().position(), engine::Vector3(3, 1, 0));
  // One step lets the hidden object switch itself off and the board turn with the camera.
  world->Step();
  EXPECT_FALSE(hidden->activeSelf());
  // A quaternion and its negative describe the same rotation, so the dot product is compared by
  // absolute value.
  EXPECT_NEAR(std::abs(glm::dot(board->transform().rotation(), camGo->transform().rotation())), 1.f, 1e-5f);
}

TEST_F(DeviceUtils, FpsCounterShowsOnlyOnceTheRefreshPeriodIsExceeded) {
  auto* label = world->CreateGameObject("Label");
  auto* shown = label->AddComponent<engine::Text>();
  auto* go = world->CreateGameObject("Fps");
  auto* fps = go->AddComponent<FpsCounter>();
  fps->targetText = label->AddComponent<TextWrapper>();
  // 1/64 s is exact in binary, so 64 such steps add up to exactly 1 s with no rounding.
  world->Step(1.f / 64.f);  // first frame: hidden (startVisible false), nothing counted
  EXPECT_FALSE(go->activeSelf());
  fps->ToggleVisibility();
  for (int i = 0; i < 64; ++i) world->Step(1.f / 64.f);  // exactly 1 s: not above the period
  EXPECT_EQ(fps->lastFpsValueStr, "");
  // The 65th frame goes over the period: 65 frames in 65/64 s give 64 frames per second.
  world->Step(1.f / 64.f);
  EXPECT_EQ(fps->lastFpsValueStr, "64");
  EXPECT_EQ(shown->text(), "64");
  // Showing a value starts the count again for the next period.
  EXPECT_EQ(fps->frameCount, 0);
}

TEST_F(DeviceUtils, SortingLayerAppliesToTheMeshRendererAtCreation) {
  auto* go = world->CreateGameObject("Shape");
  // Inactive while the fields are set, so the values are in place when activation copies them to
  // the renderer.
  go->SetActive(false);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  auto* s = go->AddComponent<SortingLayer>();
  s->SortingLayerName = "Front";
  s->SortingOrder = 3;
  go->SetActive(true);
  EXPECT_EQ(r->sortingLayerName, "Front");
  EXPECT_EQ(r->sortingOrder, 3);
  // Built without a game object, to read the field's default value alone.
  SortingLayer bare;
  EXPECT_EQ(bare.SortingLayerName, "Default");
}

}  // namespace
