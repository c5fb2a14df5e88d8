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

}  // namespace
