// End to end: the frame-by-frame driver of the window's and the page's autoplay, headless: two
// levels played through the screens, each with its line-up before its outcome, and left through
// the result screen's control back to a menu whose play control starts the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/bot/Autoplay.h"
#include "game/bot/Simulation.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"

TEST(Autoplay, PlaysTwoLevelsThroughTheScreensAndTimesEachLineup) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim(content, {}, 3);
  engine::World& w = sim.world();
  w.logger().consoleLevel = engine::LogLevel::Error;
  AppController* app = bot::StartAtLevel(w, 0);
  ASSERT_NE(app, nullptr);
  bot::Autoplay autoplay(w, sim.platform().finger(), sim.core());
  autoplay.resultSeconds = 1.0;
  // what happened, in order: "lineup", "won"/"lost", "menu" (left for the menu), "play" (a level began)
  std::vector<std::string> events;
  autoplay.onLineup = [&] { events.push_back("lineup"); };
  autoplay.onOutcome = [&](bool won) { events.push_back(won ? "won" : "lost"); };
  int lineupFramesOfLevel = 0;
  std::vector<int> lineupFramesPerLevel;
  const int64_t startLevel = app->GetPlayerLevel();
  int wins = 0;
  engine::World::Scope scope(w);
  for (int frame = 0; frame < 200000 && autoplay.played() < 2; ++frame) {
    const auto before = autoplay.phase();
    const int playedBefore = autoplay.played();
    autoplay.BeforeStep();
    if (before == bot::Autoplay::Phase::Menu && autoplay.phase() == bot::Autoplay::Phase::Playing) events.push_back("play");
    if (autoplay.played() != playedBefore) {
      events.push_back("menu");
      if (autoplay.wonLast()) ++wins;
      lineupFramesPerLevel.push_back(lineupFramesOfLevel);
      lineupFramesOfLevel = 0;
    }
    w.Step();
    if (autoplay.InLineup()) ++lineupFramesOfLevel;
  }
  ASSERT_EQ(autoplay.played(), 2) << "the bot did not get through two levels";
  ASSERT_EQ(events.size(), 8u);
  for (int level = 0; level < 2; ++level) {
    const auto at = events.begin() + level * 4;
    EXPECT_EQ(at[0], "play");
    EXPECT_EQ(at[1], "lineup");
    EXPECT_TRUE(at[2] == "won" || at[2] == "lost") << at[2];
    EXPECT_EQ(at[3], "menu");
    // the line-up's frames run into the outcome's first two seconds, and stop before the result
    // screen's control is pressed
    EXPECT_GT(lineupFramesPerLevel[static_cast<size_t>(level)], 60) << "level " << level;
  }
  EXPECT_EQ(app->GetPlayerLevel(), startLevel + wins) << "the levels won did not move the saved level on";
  EXPECT_EQ(autoplay.phase(), bot::Autoplay::Phase::Menu);
  EXPECT_FALSE(autoplay.InLineup());
}
