// Animated counters and gauges: the count after its delay in single precision, the triggers,
// formats, a count restarted mid-way, and the gauge's speeds, roll-overs and clamped display.
#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/services/LocalizationManager.h"
#include "toolkit/services/LocalizeFormat.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIIncrementableGauge.h"

using namespace engine;
using namespace Nerak::Toolkit::UI;

namespace {

struct CounterFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  Text* label = nullptr;
  Animator* pulse = nullptr;
  UIIncrementableCounter* counter = nullptr;
  CounterFixture() {
    GameObject* go = world.CreateGameObject("Coins");
    label = go->AddComponent<Text>();
    pulse = go->AddComponent<Animator>();
    pulse->AddParameter("Increment", AnimatorControllerParameterType::Trigger);
    pulse->AddParameter("Decrement", AnimatorControllerParameterType::Trigger);
    counter = go->AddComponent<UIIncrementableCounter>();
    counter->text = go->AddComponent<TextWrapper>();
    counter->animator = pulse;
    world.Step(0.25f);
  }
  // The values shown after each of `frames` frames of `dt` seconds.
  std::vector<std::string> Run(int frames, float dt = 0.25f) {
    std::vector<std::string> shown;
    for (int i = 0; i < frames; ++i) {
      world.Step(dt);
      shown.push_back(label->text());
    }
    return shown;
  }
};

TEST_F(CounterFixture, CountsAfterItsDelayAndPulsesAgainstThePreviousTarget) {
  counter->delay = 0.5f;
  counter->incDuration = 1.f;
  counter->Init(5);
  EXPECT_EQ(label->text(), "5");
  counter->SetTargetValue(5);
  EXPECT_FALSE(pulse->IsTriggerSet("Increment")) << "the same target changes nothing";
  counter->SetTargetValue(8);
  EXPECT_TRUE(pulse->IsTriggerSet("Increment"));
  EXPECT_FALSE(pulse->IsTriggerSet("Decrement"));
  // 5 until the delay is over, then 5 + 3t truncated, and 8 once delay + duration have passed
  EXPECT_EQ(Run(6), (std::vector<std::string>{"5", "5", "5", "6", "7", "8"}));
  EXPECT_EQ(counter->currentValue(), 8);

  // a new target mid-count restarts from the value then on display; it is lower than the old
  // target, so it pulses "Decrement" although the display is still going up from 5
  counter->Init(5);
  counter->SetTargetValue(9);
  Run(3);  // 5 + 4 x 0.25
  ASSERT_EQ(label->text(), "6");
  pulse->ResetTrigger("Increment");
  counter->SetTargetValue(7);
  EXPECT_TRUE(pulse->IsTriggerSet("Decrement"));
  EXPECT_FALSE(pulse->IsTriggerSet("Increment"));
  EXPECT_EQ(counter->lastTargetChangeValue, 6);
  EXPECT_EQ(Run(6), (std::vector<std::string>{"6", "6", "6", "6", "6", "7"}));

  // the count runs on unscaled time: a paused game still counts
  world.time().timeScale = 0.f;
  counter->delay = 0.f;
  counter->SetTargetValue(11);
  EXPECT_EQ(Run(4), (std::vector<std::string>{"8", "9", "10", "11"}));
}

TEST_F(CounterFixture, TheInterpolationIsSinglePrecisionTruncatedTowardZero) {
  struct Case {
    int64_t from, to;
    const char* atQuarter;
    const char* atHalf;
  } cases[] = {
      {0, 10, "2", "5"},
      {0, -10, "-2", "-5"},              // toward zero, not down
      {-3, 3, "-1", "0"},
      {0, 33554435, "8388609", "16777218"},  // the target is 33554436 in single precision
      {100, 100 + 7, "101", "103"},
  };
  counter->delay = 0.f;
  counter->incDuration = 1.f;
  for (const Case& c : cases) {
    counter->Init(c.from);
    counter->SetTargetValue(c.to);
    auto shown = Run(3);
    EXPECT_EQ(shown[0], c.atQuarter) << c.from << " -> " << c.to;
    EXPECT_EQ(shown[1], c.atHalf) << c.from << " -> " << c.to;
  }
}

TEST_F(CounterFixture, FormatsWrapTheNumber) {
  auto loc = world.CreateGameObject("Loc");
  loc->SetActive(false);
  auto* manager = loc->AddComponent<Nerak::Toolkit::Localization::LocalizationManager>();
  loc->SetActive(true);
  auto en = std::make_shared<Nerak::Toolkit::Localization::LocaleDef>();
  en->keys.Add("LEVEL", "LEVEL {0}");
  manager->TestLocale(en);
  struct Case {
    const char* format;
    bool localized;
    int64_t value;
    const char* shown;
  } cases[] = {
      {"", false, -1234, "-1234"},  // plain digits: a minus sign, no grouping
      {"x{0}", false, 3, "x3"},
      {"{0:N0}", false, 1234567, "1,234,567"},
      {"{0:N0} coins", false, -1234567, "-1,234,567 coins"},
      {"{0:D3}", false, 7, "007"},
      {"{{{0}}}", false, 5, "{5}"},
      {"LEVEL", true, 7, "LEVEL 7"},
      {"MISSING", true, 7, "#MISSING#"},  // a missing key shows its marker, which holds no {0}
  };
  for (const Case& c : cases) {
    counter->strFormat = c.format;
    counter->localized = c.localized;
    counter->SetCurrentValue(c.value);
    EXPECT_EQ(label->text(), c.shown) << c.format;
  }
  // the quick path for the common formats writes what the general formatter writes
  counter->localized = false;
  for (const char* format : {"{0}", "x{0} y", "{0:N0}", "{0:n0}!"})
    for (int64_t v : {int64_t{0}, int64_t{-7}, int64_t{999}, int64_t{1000}, int64_t{-123456789}, INT64_MIN, INT64_MAX}) {
      counter->strFormat = format;
      std::string general;
      ASSERT_TRUE(Nerak::Toolkit::Localization::TryFormatComposite(format, {static_cast<long long>(v)}, general));
      EXPECT_EQ(counter->FormatValue(v), general) << format << " " << v;
    }
  // a format that wants more than one number is shown as written, reported once
  LogCapture cap;
  counter->strFormat = "{0} of {1}";
  counter->localized = false;
  counter->SetCurrentValue(1);
  counter->SetCurrentValue(2);
  EXPECT_EQ(label->text(), "{0} of {1}");
  EXPECT_EQ(cap.Messages(LogLevel::Warning),
            std::vector<std::string>{"Counter format \"{0} of {1}\" does not take one number as {0}"});
}

struct GaugeFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  UIIncrementableGauge* gauge = nullptr;
  Image* fill = nullptr;
  RectTransform* bar = nullptr;
  GaugeFixture() {
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* go = world.CreateGameObject("Gauge", &canvas->transform());
    go->SetActive(false);  // authored first, created after
    go->AddComponent<RectTransform>();
    GameObject* barGo = world.CreateGameObject("Bar", &go->transform());
    bar = barGo->AddComponent<RectTransform>();
    bar->SetAnchors(Vector2(0.f, 0.2f), Vector2(0.6f, 0.7f));
    fill = barGo->AddComponent<Image>();
    gauge = go->AddComponent<UIIncrementableGauge>();
    gauge->gaugeRect = bar;
    gauge->gaugeImage = fill;
    gauge->x = true;
    gauge->imageMaxFillRatio = 0.5f;
    gauge->CurrentValue = 0.4f;
    go->SetActive(true);
  }
  // (level, value) after each of `frames` frames of `dt` seconds.
  std::vector<std::pair<int, float>> Run(int frames, float dt = 0.2f) {
    std::vector<std::pair<int, float>> seen;
    for (int i = 0; i < frames; ++i) {
      world.Step(dt);
      seen.emplace_back(gauge->currentLevel, gauge->CurrentValue);
    }
    return seen;
  }
};

TEST_F(GaugeFixture, MovesAtItsSpeedsAndStopsExactlyOnTheTarget) {
  // at creation the gauge shows empty
  EXPECT_EQ(gauge->CurrentValue, 0.f);
  EXPECT_EQ(bar->anchorMax(), Vector2(0.f, 0.7f)) << "only the x anchor is driven";
  gauge->incSpeed = 1.f;
  gauge->decSpeed = 2.5f;
  gauge->SetRawValue(0.8f);
  gauge->SetTargetValue(0.3f, 0);
  auto seen = Run(3);
  EXPECT_FLOAT_EQ(seen[0].second, 0.3f);
  EXPECT_EQ(seen[1].second, 0.3f) << "drained at decSpeed, stopped exactly on the target";
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.15f);
  gauge->SetTargetValue(0.5f, 0);
  seen = Run(2);
  EXPECT_FLOAT_EQ(seen[0].second, 0.5f);  // rising at incSpeed: 0.3 + 0.2
  // a target outside 0-1 is clamped; a value given directly is kept, and displayed clamped
  gauge->SetTargetValue(3.f, 0);
  EXPECT_EQ(gauge->targetValue, 1.f);
  gauge->SetRawValue(1.7f);
  EXPECT_EQ(gauge->CurrentValue, 1.7f);
  EXPECT_EQ(bar->anchorMax().x, 1.f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
  gauge->QuickResetToLevel(4, -0.5f);
  EXPECT_EQ(gauge->CurrentValue, -0.5f);
  EXPECT_EQ(gauge->targetValue, -0.5f);
  EXPECT_EQ(gauge->currentLevel, 4);
  EXPECT_EQ(gauge->targetLevel, 4);
  EXPECT_EQ(fill->fillAmount(), 0.f);
}

TEST_F(GaugeFixture, RollsOverOneLevelPerFrameAtMost) {
  using Seq = std::vector<std::pair<int, float>>;
  gauge->incSpeed = 2.5f;
  gauge->decSpeed = 2.5f;
  gauge->levelincSpeed = 2.5f;  // half a gauge per 0.2 s frame
  // smooth up: fill to full, 0 at level 1, fill again, 0 at level 2, then rise to the target
  gauge->smoothLevelUp = gauge->smoothLevelDown = true;
  gauge->SetTargetValue(0.5f, 2);
  EXPECT_EQ(Run(6), (Seq{{0, 0.5f}, {1, 0.f}, {1, 0.5f}, {2, 0.f}, {2, 0.5f}, {2, 0.5f}}));
  // smooth down: drain to empty (reached in one frame here), restart full a level lower
  gauge->SetTargetValue(0.5f, 1);
  EXPECT_EQ(Run(3), (Seq{{1, 1.f}, {1, 0.5f}, {1, 0.5f}}));
  // not smooth: a jump of three levels takes three frames, each showing the target at once
  gauge->smoothLevelUp = false;
  gauge->SetTargetValue(0.25f, 4);
  EXPECT_EQ(Run(4), (Seq{{2, 0.25f}, {3, 0.25f}, {4, 0.25f}, {4, 0.25f}}));
}

}  // namespace
