// Whole runs of the game through the simulator: the main scene, the bot's touches, the saved
// progress on disk, replays and a run killed between levels.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content.h"
#include "game/bot/Simulation.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    static int n = 0;
    path = fs::temp_directory_path() / ("cd-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

fs::path ContentDir() { return fs::path(CD_SOURCE_DIR) / "content"; }

std::vector<bot::LevelReport> Play(int levels, int32_t seed, const fs::path& data, int jobs = 1) {
  bot::SimulationOptions o;
  o.levels = levels;
  o.seed = seed;
  o.jobs = jobs;
  o.dataDir = data;
  o.contentDir = ContentDir();
  std::vector<bot::LevelReport> out;
  bot::RunSimulation(o, [&](const bot::LevelReport& r) { out.push_back(r); });
  return out;
}

// Everything of a report but the wall time, which no replay can repeat.
std::string Deterministic(const bot::LevelReport& r) { return bot::FormatJson(r, false); }

struct Saved {
  int64_t level = 0, coins = 0, best = 0;
};

Saved ReadSave(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  auto j = nlohmann::json::parse(in);
  Saved s;
  auto& keys = j.at("inventory").at("keys");
  auto& values = j.at("inventory").at("values");
  EXPECT_EQ(keys.size(), values.size());
  for (size_t i = 0; i < keys.size() && i < values.size(); ++i) {
    int type = keys[i].at("type").get<int>();
    int64_t v = values[i].get<int64_t>();
    if (type == 11) s.level = v;
    if (type == 0) s.coins = v;
    if (type == 10) s.best = v;
  }
  return s;
}

TEST(Simulation, TenLevelsFromAFreshFolderMatchTheSaveFile) {
  TempDir dir;
  auto reports = Play(10, 6, dir.path);  // a seed whose first ten levels hold losses too
  ASSERT_EQ(reports.size(), 10u);
  int won = 0, lost = 0;
  int64_t best = 0;
  EXPECT_EQ(reports[0].levelIndex, 0);
  for (size_t i = 0; i < reports.size(); ++i) {
    const auto& r = reports[i];
    SCOPED_TRACE(bot::FormatLine(r));
    ASSERT_NE(r.outcome, "stuck");
    won += r.outcome == "won";
    lost += r.outcome == "lost";
    best = std::max(best, r.score);
    EXPECT_EQ(r.bestScore, best);
    EXPECT_LE(r.cluesCollected, r.cluesAvailable);
    EXPECT_LE(r.hintsRevealed, r.hintsTotal);
    // a won level pays its score, a lost one nothing
    EXPECT_EQ(r.coinsWon, r.outcome == "won" ? r.score : 0);
    if (i + 1 < reports.size()) {
      EXPECT_EQ(reports[i + 1].levelIndex, r.levelIndex + (r.outcome == "won" ? 1 : 0));
    }
  }
  EXPECT_GT(won, 0);
  EXPECT_GT(lost, 0);
  const auto& last = reports.back();
  Saved s = ReadSave(dir.path / "save.json");
  EXPECT_EQ(s.level, last.levelIndex + (last.outcome == "won" ? 1 : 0));
  EXPECT_EQ(s.coins, last.coins);
  EXPECT_EQ(s.best, best);
}

TEST(Simulation, TheSameSeedReplaysTheSameLines) {
  for (int jobs : {1, 3}) {
    SCOPED_TRACE("jobs " + std::to_string(jobs));
    TempDir a, b;
    auto first = Play(6, 42, a.path, jobs);
    auto second = Play(6, 42, b.path, jobs);
    ASSERT_EQ(first.size(), 6u);
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(Deterministic(first[i]), Deterministic(second[i]));
    if (jobs > 1) {
      for (int j = 0; j < jobs; ++j) EXPECT_TRUE(fs::exists(a.path / ("job-" + std::to_string(j)) / "save.json"));
    }
  }
}

// Stopping between levels and going on with the same seed changes nothing: the levels, their
// seeds and everything the bot met are those of one run without a stop, whatever the stops.
TEST(Simulation, ARunResumedFromItsSavePlaysWhatAnUninterruptedRunPlays) {
  TempDir whole, stopped, otherSeed;
  auto uninterrupted = Play(16, 7, whole.path);
  std::vector<bot::LevelReport> resumed;
  for (int part : {5, 1, 10}) {
    auto r = Play(part, 7, stopped.path);
    resumed.insert(resumed.end(), r.begin(), r.end());
  }
  ASSERT_EQ(resumed.size(), uninterrupted.size());
  for (size_t i = 0; i < resumed.size(); ++i) EXPECT_EQ(Deterministic(resumed[i]), Deterministic(uninterrupted[i])) << i;
  // another seed goes on from the saved level, with its own seeds
  Play(3, 7, otherSeed.path);
  int64_t saved = ReadSave(otherSeed.path / "save.json").level;
  auto other = Play(1, 8, otherSeed.path);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].levelIndex, saved);
  EXPECT_NE(other[0].seed, uninterrupted[3].seed);
}

TEST(Simulation, TheSummaryTellsTheHighestLevelAndEachJobItsFolder) {
  bot::SimulationOptions o;
  o.levels = 5;
  o.jobs = 2;
  o.dataDir = "/data";
  EXPECT_EQ(bot::JobDataFolder(o, 1), fs::path("/data/job-1"));
  o.jobs = 1;
  EXPECT_EQ(bot::JobDataFolder(o, 0), fs::path("/data"));
  o.dataDir.clear();
  EXPECT_TRUE(bot::JobDataFolder(o, 0).empty());
  bot::SimulationSummary sum;
  sum.levels = 12;
  sum.won = 5;
  sum.lost = 7;
  sum.highestLevel = 4;
  EXPECT_EQ(bot::FormatSummary(sum, false, false),
            "12 levels: 5 won, 7 lost - highest level 4 - win rate 41.7% - 0.0s simulated");
  EXPECT_NE(bot::FormatSummary(sum, true, false).find("\"highestLevel\":4"), std::string::npos);
}

TEST(Simulation, ARunKilledBetweenLevelsResumesAtTheSavedLevel) {
  TempDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // the child plays on and on; each line is written once its level is saved
    ::close(fds[0]);
    bot::SimulationOptions o;
    o.levels = 1000;
    o.seed = 11;
    o.dataDir = dir.path;
    o.contentDir = ContentDir();
    bot::RunSimulation(o, [&](const bot::LevelReport& r) {
      std::string line = bot::FormatJson(r) + "\n";
      if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(2);
    });
    ::_exit(0);
  }
  ::close(fds[1]);
  FILE* in = ::fdopen(fds[0], "r");
  ASSERT_NE(in, nullptr);
  std::vector<nlohmann::json> lines;
  char buf[4096];
  while (lines.size() < 4 && std::fgets(buf, sizeof buf, in)) lines.push_back(nlohmann::json::parse(buf));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::fclose(in);
  ASSERT_EQ(lines.size(), 4u);

  const auto& last = lines.back();
  int64_t expected = last["level"].get<int64_t>() + (last["outcome"] == "won" ? 1 : 0);
  // the kill may have come during the fifth level, whose outcome may already be saved
  Saved s = ReadSave(dir.path / "save.json");
  EXPECT_GE(s.level, expected);
  EXPECT_LE(s.level, expected + 1);
  auto resumed = Play(1, 12, dir.path);
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0].levelIndex, s.level);
}

// A save at the 64-bit limits: the last level is played again and again (it never wraps to a
// negative level), the coins keep the inventory's wrap, and nothing in the run or its report
// overflows (the sanitizer build fails on any signed overflow).
TEST(Simulation, ASaveAtThe64BitLimitsPlaysOn) {
  TempDir dir;
  const std::string max = std::to_string(INT64_MAX);
  std::ofstream(dir.path / "save.json") << R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""},{"type":10,"id":""}],"values":[)"
                                        << max << "," << max << "," << max << R"(]},"vibrationEnabled":true,"audioEnabled":false})";
  auto reports = Play(2, 3, dir.path);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& r : reports) {
    SCOPED_TRACE(bot::FormatLine(r));
    EXPECT_EQ(r.levelIndex, INT64_MAX);
    EXPECT_EQ(r.bestScore, INT64_MAX);
    EXPECT_EQ(r.coinsWon, r.outcome == "won" ? r.score : 0);
  }
  Saved s = ReadSave(dir.path / "save.json");
  EXPECT_EQ(s.level, INT64_MAX);
  EXPECT_EQ(s.coins, reports.back().coins);
}

}  // namespace
