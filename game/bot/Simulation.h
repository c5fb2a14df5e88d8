// The headless simulator: worlds running the main scene on the headless backend, each played
// level after level by the bot with a persistent save, and the reports it prints.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Content;
class World;
class HeadlessPlatform;
}  // namespace engine
class CoreController;
class AppController;

namespace bot {

class Bot;
class ScreenFinger;

struct LevelReport {
  int job = 0;
  int64_t levelIndex = 0;   // the saved level index the level was played at
  int32_t seed = 0;         // the level generator's seed
  int sections = 0;
  int cluesAvailable = 0;   // clue pickups the level can spawn
  int cluesCollected = 0;
  int hintsRevealed = 0;
  int hintsTotal = 0;
  std::string outcome;      // "won", "lost" or "stuck" (no outcome within the time limit)
  int64_t score = 0;
  int64_t coinsWon = 0;     // paid for this level
  int64_t coins = 0;        // saved coins after the level
  int64_t bestScore = 0;    // saved best score after the level
  double simSeconds = 0;    // game time from the start control to the outcome
  double wallMs = 0;        // real time for the whole level, warm-up of the next one included
};

// One line of text (the same fields always in the same order) and one JSON line. Without `wall`
// the real-time field is left out, so that two runs with the same seed print the same bytes.
std::string FormatLine(const LevelReport& r, bool wall = true);
std::string FormatJson(const LevelReport& r, bool wall = true);

// One world playing levels one after another, as a player would, through the screens' controls:
// play, victory (coins collected) or game over (retry), back to the menu.
class Simulation {
 public:
  // dataDir: the private data folder (save file); empty for a fresh temporary one.
  // fakeAds: the development switch that puts the fake video ads behind the publisher bridge (the
  // bot then watches them, takes the revive offer and collects without multiplying).
  Simulation(std::shared_ptr<engine::Content> content, const std::filesystem::path& dataDir, int32_t seed,
             int job = 0, bool trace = false, bool fakeAds = false);
  ~Simulation();
  Simulation(const Simulation&) = delete;
  Simulation& operator=(const Simulation&) = delete;

  LevelReport PlayLevel();
  engine::World& world();
  CoreController& core();
  AppController& app();
  Bot& bot();
  ScreenFinger& screens();
  engine::HeadlessPlatform& platform();
  // Objects of the level that is built (the core controller's dynamic container and below).
  size_t levelObjectCount();
  // Longest game time a level may take before it is reported as stuck.
  float maxLevelSeconds = 600.f;
  // The files this world could not write when last it tried ("path: reason"), after a last
  // attempt to save the preferences; empty when everything is kept.
  std::vector<std::string> UnsavedFiles();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

struct SimulationOptions {
  int levels = 10;
  int32_t seed = 1;
  int jobs = 1;
  std::filesystem::path dataDir;     // empty: a temporary folder per job
  std::filesystem::path contentDir;  // empty: the build's content folder
  bool trace = false;                // the game's log and the bot's line-up decisions on stderr
  bool fakeAds = false;              // the fake video ads behind the publisher bridge
};

// The data folder job `job` plays in: `dataDir` itself for one job, `dataDir/job-K` for several;
// empty (a temporary folder) without `dataDir`.
std::filesystem::path JobDataFolder(const SimulationOptions& options, int job);
// How many worlds a run uses: the jobs asked for, never more than its levels.
int JobCount(const SimulationOptions& options);

struct SimulationSummary {
  int levels = 0;
  int64_t highestLevel = -1;  // the highest level index played (-1: none)
  int won = 0;
  int lost = 0;
  int stuck = 0;
  double simSeconds = 0;
  double wallSeconds = 0;
  // What could not be saved at the end of the run, "path: reason", one per file (every job's).
  std::vector<std::string> unsaved;
  double winRate() const { return levels ? static_cast<double>(won) / levels : 0.0; }
};
std::string FormatSummary(const SimulationSummary& s, bool json, bool wall = true);

// Runs the levels on `jobs` independent worlds, each on its own thread with its own data folder
// (`dataDir` itself for one job, `dataDir/job-K` for several) and seed. With one job each report
// is handed over as soon as its level is saved; with several, all of them at the end, job by
// job, so the output does not depend on thread timing. Throws engine::AuthoringError on bad content.
SimulationSummary RunSimulation(const SimulationOptions& options,
                                const std::function<void(const LevelReport&)>& onLevel);

}  // namespace bot
