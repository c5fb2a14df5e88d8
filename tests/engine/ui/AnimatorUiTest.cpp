// The animator driving interface properties: a menu's "Show" moving, scaling, turning and fading
// it, a gauge's fill, a graphic's colour and an object's activation.
#include "tests/engine/ui/UiFixture.h"

#include <functional>
#include <utility>

#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetGroup.h"

namespace uitest {
namespace {

// A clip of linear channels over `length` seconds.
struct LinearClip {
  std::shared_ptr<AnimationClip> clip = std::make_shared<AnimationClip>();
  explicit LinearClip(float length) { clip->length = length; }
  void operator()(const char* path, AnimatedProperty p, float from, float to) {
    clip->channels.push_back({path, p, AnimationCurve::Linear(0.f, from, clip->length, to)});
  }
};

// An animator on `on` with one state playing `clip`, added while the object is switched off so
// that it starts from its first frame when switched on.
Animator* PlayOn(RectTransform* on, const char* state, std::shared_ptr<AnimationClip> clip,
                 AnimatorUpdateMode mode = AnimatorUpdateMode::Normal) {
  on->gameObject().SetActive(false);
  auto* anim = on->gameObject().AddComponent<Animator>();
  anim->SetUpdateMode(mode);
  AnimatorState s;
  s.name = state;
  s.clip = std::move(clip);
  anim->states = {s};
  on->gameObject().SetActive(true);
  return anim;
}

TEST_F(UiFixture, TheAnimatorDrivesEveryInterfaceProperty) {
  Canvas* canvas = MakeCanvas();
  RectTransform* menu = Element("Menu", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(600.f, 800.f));
  With<WidgetGroup>(menu);
  RectTransform* gauge = Element("Gauge", menu);
  With<Image>(gauge)->type = Image::Type::Filled;
  RectTransform* badge = Element("Badge", menu);
  With<Image>(badge);
  RectTransform* label = Element("Label", menu);  // no graphic: its colour channel has nothing to drive

  LinearClip ch(1.f);
  ch("", AnimatedProperty::AnchoredPositionY, -200.f, 0.f);
  ch("", AnimatedProperty::SizeDeltaX, 500.f, 600.f);
  ch("", AnimatedProperty::ScaleX, 0.92f, 1.f);
  ch("", AnimatedProperty::ScaleY, 0.92f, 1.f);
  ch("", AnimatedProperty::EulerZ, 10.f, 0.f);
  ch("", AnimatedProperty::GroupAlpha, 0.f, 1.f);
  ch("Gauge", AnimatedProperty::FillAmount, 0.f, 1.f);
  ch("Badge", AnimatedProperty::ColorA, 0.f, 1.f);
  ch("Badge", AnimatedProperty::ColorR, 1.f, 0.f);
  ch("Badge", AnimatedProperty::Active, 0.f, 1.f);
  ch("Label", AnimatedProperty::ColorA, 0.f, 1.f);

  auto* anim = PlayOn(menu, "Show", ch.clip, AnimatorUpdateMode::UnscaledTime);
  world.time().timeScale = 0.f;  // the interface animates on unscaled time
  world.RunSeconds(0.5f);
  const float t = static_cast<float>(world.time().unscaledTime);
  auto mid = [&](float from, float to) { return from + (to - from) * t; };
  EXPECT_NEAR(menu->anchoredPosition().y, mid(-200.f, 0.f), 0.01f);
  EXPECT_NEAR(menu->sizeDelta().x, mid(500.f, 600.f), 0.01f);
  EXPECT_NEAR(menu->transform().localScale().x, mid(0.92f, 1.f), 1e-4f);
  EXPECT_NEAR(menu->transform().localEulerAngles().z, mid(10.f, 0.f), 1e-3f);
  EXPECT_NEAR(menu->GetComponent<WidgetGroup>()->alpha, mid(0.f, 1.f), 1e-4f);
  EXPECT_NEAR(gauge->GetComponent<Image>()->fillAmount(), mid(0.f, 1.f), 1e-4f);
  Image* b = badge->GetComponent<Image>();
  EXPECT_NEAR(b->color.w, mid(0.f, 1.f), 1e-4f);
  EXPECT_NEAR(b->color.x, mid(1.f, 0.f), 1e-4f);
  EXPECT_NEAR(b->color.y, 1.f, 1e-6f) << "channels without a curve keep their value";
  EXPECT_TRUE(badge->gameObject().activeSelf());
  EXPECT_EQ(anim->unboundPaths(), (std::vector<std::string>{"Label (no Graphic)"}));
  // the rectangle follows the animated anchored position on screen
  EXPECT_NEAR(menu->ScreenBounds().center().y, 480.f + mid(-200.f, 0.f) * 0.5f, 0.5f);
  (void)label;
}

// A clip that has ended poses the same values every frame, so frames that change nothing are cheap;
// whatever game code writes over an animated value in the meantime is still put back at the next
// frame, and a target that leaves the world is let go.
TEST_F(UiFixture, AnEndedClipStillPutsBackWhatGameCodeChanged) {
  Canvas* canvas = MakeCanvas();
  RectTransform* menu = Element("Menu", canvas);
  auto* group = With<WidgetGroup>(menu);
  RectTransform* gauge = Element("Gauge", menu);
  auto* fill = With<Image>(gauge);
  fill->type = Image::Type::Filled;
  GameObject* marker = world.CreateGameObject("Marker", &menu->transform());  // a plain transform

  LinearClip ch(0.2f);
  ch("", AnimatedProperty::SizeDeltaX, 500.f, 600.f);
  ch("", AnimatedProperty::ScaleX, 0.5f, 1.5f);
  ch("", AnimatedProperty::EulerZ, 10.f, 30.f);
  ch("", AnimatedProperty::GroupAlpha, 0.f, 0.75f);
  ch("", AnimatedProperty::GroupBlocksRaycasts, 0.f, 1.f);
  ch("Gauge", AnimatedProperty::FillAmount, 0.f, 0.5f);
  ch("Gauge", AnimatedProperty::ColorG, 1.f, 0.25f);
  ch("Gauge", AnimatedProperty::Active, 0.f, 1.f);
  ch("Marker", AnimatedProperty::PositionY, 0.f, 7.f);

  PlayOn(menu, "End", ch.clip);
  world.RunSeconds(1.f);

  Transform& t = menu->transform();
  auto posed = [&] {
    EXPECT_EQ(menu->sizeDelta().x, 600.f);
    EXPECT_EQ(t.localScale().x, 1.5f);
    EXPECT_NEAR(t.localEulerAngles().z, 30.f, 1e-3f);
    EXPECT_EQ(group->alpha, 0.75f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_EQ(fill->fillAmount(), 0.5f);
    EXPECT_EQ(fill->color.y, 0.25f);
    EXPECT_TRUE(gauge->gameObject().activeSelf());
    EXPECT_EQ(marker->transform().localPosition().y, 7.f);
  };
  posed();
  const uint32_t version = t.localVersion();
  world.RunFrames(3);
  EXPECT_EQ(t.localVersion(), version) << "an ended clip writes nothing that is already there";

  const std::pair<const char*, std::function<void()>> writes[] = {
      {"size", [&] { menu->SetSizeDelta({10.f, 10.f}); }},
      {"scale", [&] { t.SetLocalScale(Vector3(2.f)); }},
      {"turn", [&] { t.SetLocalRotation(QuatIdentity()); }},
      {"alpha", [&] { group->alpha = 0.1f; }},
      {"touches", [&] { group->blocksRaycasts = false; }},
      {"fill", [&] { fill->SetFillAmount(1.f); }},
      {"colour", [&] { fill->color.y = 0.9f; }},
      {"active", [&] { gauge->gameObject().SetActive(false); }},
      {"place", [&] { marker->transform().SetLocalPosition(Vector3(0.f)); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    write();
    world.RunFrames(1);
    posed();
    world.RunFrames(2);
    posed();
  }

  world.Destroy(gauge->gameObject().GetComponent<Image>());
  world.Destroy(marker);
  world.RunFrames(3);  // its targets gone, the animator poses the others (a sanitizer build sees stale ones)
  t.SetLocalScale(Vector3(2.f));
  world.RunFrames(1);
  EXPECT_EQ(t.localScale().x, 1.5f);
}

}  // namespace
}  // namespace uitest
