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
#include "game/core/AppController.h"
#include "game/core/CoreController.h"

namespace {

// On a screen that has settled, the blocks of the in-game, game-over and victory screens (cards,
// titles, button rows: the children of their safe area) and of the debug panel stay on the screen
// and clear of each other. Returns how many screens it looked at.
int CheckBlocks(bot::Simulation& sim, const std::string& stop) {
  static const char* const kScreens[] = {"Screens/CoreGame/Safe", "Screens/GameOver/Safe", "Screens/Victory/Safe",
                                         "Debug/Safe/Panel/Open"};
  if (stop != "ingame" && stop != "victory" && stop != "gameover" && stop != "revive" && stop != "gauge" &&
      stop != "debug")
    return 0;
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

// The settings card's room below its last shown row (to the version line), in screen units: the
// same whether the privacy row shows or not, or the card keeps an empty band for it.
float SettingsBandBelowRows(bot::Simulation& sim) {
  engine::GameObject* rows = sim.screens().Find("Screens/Settings/Safe/Card/Rows");
  engine::GameObject* version = sim.screens().Find("Screens/Settings/Safe/Card/Version");
  if (!rows || !version) return -1.f;
  float bottom = 1e9f;  // screen y grows upwards
  for (engine::Transform* row : rows->transform().children())
    if (row->gameObject().activeSelf())
      bottom = std::min(bottom, row->gameObject().GetComponent<engine::RectTransform>()->ScreenBounds().yMin());
  return bottom - version->GetComponent<engine::RectTransform>()->ScreenBounds().yMax();
}

TEST(Tour, TheBotReachesEveryScreenThroughItsControls) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 11);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  engine::LogCapture log(sim.world().logger());
  std::vector<std::string> seen;
  int checked = 0;
  float band = -1.f, bandWithPrivacy = -1.f;
  const std::vector<std::string> stops = bot::RunTour(sim, [&](const std::string& name) {
    seen.push_back(name);
    checked += CheckBlocks(sim, name);
    if (name == "settings") band = SettingsBandBelowRows(sim);
    if (name == "settings-privacy") bandWithPrivacy = SettingsBandBelowRows(sim);
  });
  EXPECT_EQ(stops, seen);
  EXPECT_GE(checked, 6);
  EXPECT_GT(band, 0.f);
  EXPECT_NEAR(band, bandWithPrivacy, 1.f) << "the settings card keeps a band for its privacy row";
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

// A landscape desktop window lays the same screens out on its own reference: its blocks fit too.
TEST(Tour, LandscapeScreensKeepTheirBlocksOnScreenAndApart) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 11);
  sim.world().logger().consoleLevel = engine::LogLevel::Error;
  sim.platform().SetScreenSize(1280, 720);
  int checked = 0;
  bool debugSideBySide = false;
  bot::RunTour(sim, [&](const std::string& name) {
    checked += CheckBlocks(sim, name);
    if (name != "debug") return;
    // the debug panel's protected controls sit beside its rows, not under them in the left half
    engine::GameObject* rows = sim.screens().Find("Debug/Safe/Panel/Open/Close");
    engine::GameObject* locked = sim.screens().Find("Debug/Safe/Panel/Open/Protected");
    debugSideBySide = rows && locked &&
                      locked->GetComponent<engine::RectTransform>()->ScreenBounds().xMin() >=
                          rows->GetComponent<engine::RectTransform>()->ScreenBounds().xMax();
  });
  EXPECT_GE(checked, 6);
  EXPECT_TRUE(debugSideBySide);
}

}  // namespace
