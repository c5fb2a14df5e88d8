// The animator driving interface properties: a menu's "Show" moving, scaling, turning and fading
// it, a gauge's fill, a graphic's colour and an object's activation.
#include "tests/engine/ui/UiFixture.h"

#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/WidgetGroup.h"

namespace uitest {
namespace {

TEST_F(UiFixture, TheAnimatorDrivesEveryInterfaceProperty) {
  Canvas* canvas = MakeCanvas();
  RectTransform* menu = Element("Menu", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(600.f, 800.f));
  With<WidgetGroup>(menu);
  RectTransform* gauge = Element("Gauge", menu);
  With<Image>(gauge)->type = Image::Type::Filled;
  RectTransform* badge = Element("Badge", menu);
  With<Image>(badge);
  RectTransform* label = Element("Label", menu);  // no graphic: its colour channel has nothing to drive

  auto clip = std::make_shared<AnimationClip>();
  clip->length = 1.f;
  auto ch = [&](const char* path, AnimatedProperty p, float from, float to) {
    clip->channels.push_back({path, p, AnimationCurve::Linear(0.f, from, 1.f, to)});
  };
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

  menu->gameObject().SetActive(false);
  auto* anim = menu->gameObject().AddComponent<Animator>();
  anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  AnimatorState show;
  show.name = "Show";
  show.clip = clip;
  anim->states = {show};
  menu->gameObject().SetActive(true);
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

}  // namespace
}  // namespace uitest
