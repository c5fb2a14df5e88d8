// culprit-dash simulate --levels N [--seed S] [--jobs J] [--data-dir D] [--json] [--fake-ads]: the bot plays N
// levels in a row on the headless backend with a persistent save, one line per level, then a summary.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "game/bot/Simulation.h"

namespace cd {

// Chooses the content folder for the tools and runs the simulate command on it. The parsed options
// are copied into the bot's own, the data folder is made ready, and the simulation then reports
// back level by level before its summary is printed. Reports and summary go to stdout, while
// folder notes and errors go to stderr, so the output can be piped without them. The exit code
// reaches main through SetResult.
std::string ContentFolder(const std::string& given) {
  if (!given.empty()) return given;
  // A variable that is set but empty counts as not set, so the choice falls through to the
  // built-in folder.
  if (const char* env = std::getenv("CD_CONTENT_DIR"); env && *env) return env;
#ifdef CD_SOURCE_DIR
  return (std::filesystem::path(CD_SOURCE_DIR) / "content").string();
#else
  return engine::Content::DefaultRoot().string();
#endif
}

int Simulate(const SimulateOptions& o) {
  bot::SimulationOptions opts;
  opts.levels = o.levels;
  opts.seed = o.seed;
  opts.jobs = o.jobs;
  opts.dataDir = o.dataDir;
  opts.contentDir = ContentFolder(o.content);
  opts.trace = o.trace;
  opts.fakeAds = o.fakeAds;
  // Without a data folder this whole block is skipped, and no folder or resume note is printed.
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    // Stops before any level is played; a folder that already exists is no error here, which is
    // what lets a later run resume.
    if (ec) {
      std::cerr << "error: cannot use the data folder " << o.dataDir << ": " << ec.message() << "\n";
      return 1;
    }
    // where each world keeps its save and the point a later run with the same seed resumes from
    int jobs = bot::JobCount(opts);
    for (int j = 0; j < jobs; ++j)
      std::cerr << (jobs == 1 ? std::string("playing in ") : "job " + std::to_string(j) + " plays in ")
                << bot::JobDataFolder(opts, j).string() << "\n";
    std::cerr << "(a later run with the same seed goes on from there; delete the folder to begin again)\n";
  }
  try {
    auto summary = bot::RunSimulation(opts, [&o](const bot::LevelReport& r) {
      std::string line = o.json ? bot::FormatJson(r, !o.noWall) : bot::FormatLine(r, !o.noWall);
      // With two or more jobs a text line starts with its job, such as "job 1 "; JSON lines get no
      // prefix, which would stop them from parsing.
      if (!o.json && o.jobs > 1) line = "job " + std::to_string(r.job) + " " + line;
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);  // a run killed between levels has printed every saved level
    });
    std::string line = bot::FormatSummary(summary, o.json, !o.noWall);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // Levels that played through can still end in a failing exit code, since files left unsaved
    // are decided on here.
    return ReportUnsaved(summary.unsaved);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

namespace {
const bool registered = AddCommand([](CLI::App& app) {
  // Shared because the options are bound to these fields now but filled in when the command line
  // is parsed, after this function has returned; the callback's copy keeps them alive until then.
  auto opts = std::make_shared<SimulateOptions>();
  auto* cmd = app.add_subcommand("simulate", "The bot plays levels headless with a persistent save");
  cmd->add_option("--levels", opts->levels, "Levels to play")->check(WholeNumber(0, 100000000));
  cmd->add_option("--seed", opts->seed, "Seed of the whole run (same seed and options, same output)")
      ->check(WholeNumber(INT32_MIN, INT32_MAX));
  cmd->add_option("--jobs", opts->jobs, "Independent worlds, each on its own thread")->check(WholeNumber(1, 1024));
  cmd->add_option("--data-dir", opts->dataDir, "Private data folder (save file); a temporary one when omitted");
  cmd->add_flag("--json", opts->json, "JSON lines instead of text");
  cmd->add_flag("--no-wall", opts->noWall, "Leave out real-time measures: the same seed then prints the same bytes");
  cmd->add_option("--content", opts->content, "Content folder");
  cmd->add_flag("--trace", opts->trace, "The game's log and the bot's line-up decisions on stderr");
  cmd->add_flag("--fake-ads", opts->fakeAds, "Development: fake video ads behind the publisher bridge (revive, multiplier)");
  cmd->callback([opts] { SetResult(Simulate(*opts)); });
});
}  // namespace

}  // namespace cd
