// Vibration decisions (switch, rate limit, stronger requests) and the two Android interfaces.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "toolkit/services/AndroidVibrationManager.h"
#include "toolkit/services/VibrationManager.h"

using namespace engine;
using Nerak::Toolkit::Vibration::VibrationManager;
using Type = VibrationManager::VibrationType;

namespace {

// Drives vibration requests through a headless platform and checks the recorded Android calls and
// the log lines. The responder scripts what Android would answer: an SDK level the tests can
// change, plus string handles for the activity, the vibrator and the effect, which later calls
// carry and the expected call lists show. Time moves only when a test steps the world, so the gap
// between two requests is exact. The scope makes the fixture's world the one the static manager
// works with; it is declared after the world so that it is destroyed first.
struct VibrationFixture : ::testing::Test {
  HeadlessPlatform* platform = nullptr;
  std::unique_ptr<World> world;
  std::optional<World::Scope> scope;
  int32_t sdk = 26;

  VibrationFixture() {
    auto p = std::make_unique<HeadlessPlatform>();
    // The pointer is taken before the move below hands ownership to the world, and stays usable as
    // long as that world lives.
    platform = p.get();
    // The SDK_INT case must come before the general getStatic case, which would otherwise answer
    // it with the activity handle. The level is read through this when the call arrives, so a test
    // may set it after construction, before its first vibration.
    platform->responder = [this](const PlatformCall& c) -> PlatformValue {
      if (c.name == "getStatic" && c.args.size() == 1 && c.args[0] == PlatformValue(std::string("SDK_INT"))) return sdk;
      if (c.name == "getStatic") return std::string("activity#1");
      if (c.name == "getSystemService") return std::string("vibrator#2");
      if (c.name == "createOneShot") return std::string("effect#3");
      return std::monostate{};
    };
    world = std::make_unique<World>(std::move(p));
    scope.emplace(*world);
  }
  // Empties the record as it reads, so each call returns only what happened since the previous
  // one.
  std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (auto& c : platform->CallsOn("android")) out.push_back(ToString(c));
    platform->ClearCalls();
    return out;
  }
  // Leaves the record in place, so the count is cumulative over the test.
  size_t VibrateCalls() {
    size_t n = 0;
    for (auto& c : platform->CallsOn("android")) n += c.name == "vibrate";
    return n;
  }
};

TEST_F(VibrationFixture, RateLimitDropsEqualOrWeakerRequestsButLetsStrongerOnesThrough) {
  // times in steps of 1/16 s so the logged delays are exact
  struct Step {
    float advance;
    Type type;
    bool plays;
    const char* log;
  } steps[] = {
      {0.f, Type::MEDIUM, true, "Vibrate MEDIUM"},  // the first request plays whatever its type
      {0.0625f, Type::MEDIUM, false, "Vibration ignored (lower or equal type MEDIUM / MEDIUM and delay not done 0.0625) "},
      {0.f, Type::BIG, true, "Vibrate BIG"},
      {0.0625f, Type::SMALL, false, "Vibration ignored (lower or equal type SMALL / BIG and delay not done 0.0625) "},
      {0.0625f, Type::BIG, true, "Vibrate BIG"},  // measured from the last played, not the last asked
  };
  LogCapture cap;
  size_t played = 0;
  for (auto& s : steps) {
    // A zero advance leaves the clock still, so the stronger BIG plays at the very moment the
    // second MEDIUM was dropped. The last BIG comes 0.125 s after the BIG that played but 0.0625 s
    // after the dropped SMALL; counting from the latter would drop it too.
    if (s.advance > 0) world->Step(s.advance);
    cap.Clear();
    VibrationManager::Vibrate(s.type);
    played += s.plays;
    EXPECT_EQ(VibrateCalls(), played) << s.log;
    EXPECT_EQ(cap.Messages(LogLevel::Info), std::vector<std::string>{s.log});
  }
}

TEST_F(VibrationFixture, ExactlyTheMinimumDelayLaterPlays) {
  VibrationManager::Vibrate(Type::SMALL);
  world->Step(0.1f);
  VibrationManager::Vibrate(Type::SMALL);
  EXPECT_EQ(VibrateCalls(), 2u);
}

TEST_F(VibrationFixture, DisabledReachesNothingAndSettingsBelongToTheirWorld) {
  VibrationManager::settings().Enabled = false;
  LogCapture cap;
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_TRUE(platform->CallsOn("android").empty());
  EXPECT_EQ(cap.Messages(LogLevel::Info), std::vector<std::string>{"Vibration disabled"});

  World other{std::make_unique<HeadlessPlatform>()};
  // The inner scope makes the second world current, where the switch turned off above is still at
  // its default.
  World::Scope otherScope{other};
  EXPECT_TRUE(VibrationManager::settings().Enabled);
}

TEST_F(VibrationFixture, FromSdk26TheEffectInterfaceIsUsed) {
  sdk = 26;
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "android:engine.android.Player.getStatic(\"currentActivity\")",
                         "android:activity#1.getSystemService(\"vibrator\")",
                         "android:android.os.Build$VERSION.getStatic(\"SDK_INT\")",
                         "android:android.os.VibrationEffect.createOneShot(300, -1)",
                         "android:vibrator#2.vibrate(\"effect#3\")",
                     }));
  // Moves past the minimum delay; without it the weaker SMALL would be dropped after BIG.
  world->Step(1.f);
  VibrationManager::Vibrate(Type::SMALL);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"android:android.os.VibrationEffect.createOneShot(25, 64)",
                                               "android:vibrator#2.vibrate(\"effect#3\")"}))
      << "the activity, the vibrator and the SDK level are read once";
}

TEST_F(VibrationFixture, BelowSdk26TheLegacyCallTakesTheDurationOnly) {
  sdk = 25;
  VibrationManager::Vibrate(Type::BIG);
  std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  // Only the last call is compared, since the one-time lookups come before it.
  EXPECT_EQ(calls.back(), "android:vibrator#2.vibrate(300)");
  for (auto& c : calls) EXPECT_EQ(c.find("VibrationEffect"), std::string::npos) << c;
  // The amplitudes have no place in the legacy call: only the timings and the final -1 reach the
  // vibrator.
  AndroidVibrationManager::CreateWaveform({0, 50, 100}, {0, 255, 128}, -1);
  EXPECT_EQ(Calls(), std::vector<std::string>{"android:vibrator#2.vibrate([0, 50, 100], -1)"});
  EXPECT_FALSE(AndroidVibrationManager::HasAmplituideControl());
  EXPECT_TRUE(Calls().empty()) << "no amplitude control below 26, without asking";
}

}  // namespace
