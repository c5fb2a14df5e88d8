// End to end: the bot's walk through every screen of the game, headless, with the fake ads on for
// its second half (interstitials, the revive offer, the multiplier gauge).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/bot/Simulation.h"
#include "game/bot/Tour.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"

namespace {

TEST(Tour, TheBotReachesEveryScreenThroughItsControls) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 11);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  engine::LogCapture log(sim.world().logger());
  std::vector<std::string> seen;
  const std::vector<std::string> stops = bot::RunTour(sim, [&](const std::string& name) { seen.push_back(name); });
  EXPECT_EQ(stops, seen);
  for (const std::string& stop : bot::TourStops())
    EXPECT_NE(std::find(seen.begin(), seen.end(), stop), seen.end()) << stop << " was never reached";
  // nothing went wrong on the way (the publisher adapter's own notices aside)
  for (const std::string& e : log.Messages(engine::LogLevel::Error))
    EXPECT_NE(e.find("Nerak.PelloqAdapter"), std::string::npos) << e;
  EXPECT_TRUE(log.Messages(engine::LogLevel::Warning).empty())
      << log.Messages(engine::LogLevel::Warning).front();
}

// The screenshots' script: its seven stops in order, the first level won, the second lost on purpose.
TEST(Tour, TheScreenshotsGameReachesItsSevenScreensInOrder) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 7);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  engine::LogCapture log(sim.world().logger());
  int won = 0, lost = 0;
  bool lineup = false;
  sim.core().onGameWon.AddListener([&] { ++won; });
  sim.core().onGameOver.AddListener([&] { ++lost; });
  sim.core().onReachEndZone.AddListener([&] { lineup = true; });
  // what each picture shows: the runner on the track, at the line-up before its outcome, the results
  std::vector<std::string> seen, moments;
  bot::RunShots(sim, [&](const std::string& name) {
    seen.push_back(name);
    moments.push_back(name + (lineup ? " lineup" : "") + " won " + std::to_string(won) + " lost " + std::to_string(lost));
    if (won) lineup = false;
  });
  EXPECT_EQ(seen, bot::ShotStops());
  const std::vector<std::string> expected{"menu won 0 lost 0",    "settings won 0 lost 0",    "debug won 0 lost 0",
                                          "running won 0 lost 0", "lineup lineup won 0 lost 0", "victory lineup won 1 lost 0",
                                          "gameover lineup won 1 lost 1"};
  EXPECT_EQ(moments, expected);
  EXPECT_EQ(sim.app().GetShownLevel(), 2) << "the second level was not lost";
  EXPECT_TRUE(log.Messages(engine::LogLevel::Warning).empty())
      << log.Messages(engine::LogLevel::Warning).front();
}

}  // namespace
