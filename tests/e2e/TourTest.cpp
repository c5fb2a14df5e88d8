// End to end: the bot's walk through every screen of the game, headless, with the fake ads on for
// its second half (interstitials, the revive offer, the multiplier gauge).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/ScreenFinger.h"
#include "game/bot/Simulation.h"
#include "game/bot/Tour.h"

namespace {

// On a screen that has settled, the blocks of the in-game, game-over and victory screens (cards,
// titles, button rows: the children of their safe area) stay on the screen and clear of each
// other. Returns how many screens it looked at.
int CheckBlocks(bot::Simulation& sim, const std::string& stop) {
  static const char* const kScreens[] = {"Screens/CoreGame/Safe", "Screens/GameOver/Safe", "Screens/Victory/Safe"};
  if (stop != "ingame" && stop != "victory" && stop != "gameover" && stop != "revive" && stop != "gauge") return 0;
  const engine::Input& in = sim.world().input();
  const float W = static_cast<float>(in.screenWidth), H = static_cast<float>(in.screenHeight);
  const float slack = 0.02f * std::min(W, H);  // breathing buttons and titles grow a little
  const std::string where = std::to_string(in.screenWidth) + "x" + std::to_string(in.screenHeight) + " " + stop + " ";
  int checked = 0;
  for (const char* screen : kScreens) {
    engine::GameObject* safe = sim.screens().Find(screen);
    if (!safe) continue;
    std::vector<std::pair<std::string, engine::Rect>> blocks;
    for (engine::Transform* child : safe->transform().children()) {
      auto* rt = child->gameObject().GetComponent<engine::RectTransform>();
      if (rt && child->gameObject().activeSelf() && rt->size().x > 0.f && rt->size().y > 0.f)
        blocks.emplace_back(child->gameObject().name, rt->ScreenBounds());
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
      const auto& [name, r] = blocks[i];
      EXPECT_TRUE(r.xMin() >= -slack && r.yMin() >= -slack && r.xMax() <= W + slack && r.yMax() <= H + slack)
          << where << name << " leaves the screen";
      for (size_t j = i + 1; j < blocks.size(); ++j) {
        const engine::Rect& o = blocks[j].second;
        const float dx = std::min(r.xMax(), o.xMax()) - std::max(r.xMin(), o.xMin());
        const float dy = std::min(r.yMax(), o.yMax()) - std::max(r.yMin(), o.yMin());
        EXPECT_FALSE(dx > slack && dy > slack) << where << name << " overlaps " << blocks[j].first;
      }
    }
    ++checked;
  }
  return checked;
}

TEST(Tour, TheBotReachesEveryScreenThroughItsControls) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 11);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  engine::LogCapture log(sim.world().logger());
  std::vector<std::string> seen;
  int checked = 0;
  const std::vector<std::string> stops = bot::RunTour(sim, [&](const std::string& name) {
    seen.push_back(name);
    checked += CheckBlocks(sim, name);
  });
  EXPECT_EQ(stops, seen);
  EXPECT_GE(checked, 5);
  for (const std::string& stop : bot::TourStops())
    EXPECT_NE(std::find(seen.begin(), seen.end(), stop), seen.end()) << stop << " was never reached";
  // nothing went wrong on the way (the publisher adapter's own notices aside)
  for (const std::string& e : log.Messages(engine::LogLevel::Error))
    EXPECT_NE(e.find("Nerak.PelloqAdapter"), std::string::npos) << e;
  EXPECT_TRUE(log.Messages(engine::LogLevel::Warning).empty())
      << log.Messages(engine::LogLevel::Warning).front();
}

// A landscape desktop window lays the same screens out on its own reference: its blocks fit too.
TEST(Tour, LandscapeScreensKeepTheirBlocksOnScreenAndApart) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 11);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  sim.platform().SetScreenSize(1280, 720);
  int checked = 0;
  bot::RunTour(sim, [&](const std::string& name) { checked += CheckBlocks(sim, name); });
  EXPECT_GE(checked, 5);
}

}  // namespace
