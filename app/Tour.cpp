// culprit-dash tour --out DIR [--width W --height H]: the bot walks through every screen of the
// game (the same walk as the end-to-end test) in a window, and a screenshot of each screen it
// reaches is written to DIR as NAME.png. For looking at the screens at any size, on any screen.
//
// culprit-dash shots --out DIR: the same walk's short scripted game (menu, settings, debug panel,
// running, line-up, victory, game over), one picture each, then checked: a picture of nearly one
// colour, or two pictures alike, fail the command. --check-only checks pictures already written.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Picture.h"
#include "engine/World.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/bot/Simulation.h"
#include "game/bot/Tour.h"

namespace cd {

namespace {

struct TourOptions {
  std::string out = "tour";
  std::string content;
  int width = 540;
  int height = 960;
  bool checkOnly = false;  // shots: only check the pictures in --out
};

using WalkFunction = std::vector<std::string> (*)(bot::Simulation&, const std::function<void(const std::string&)>&);

// Runs a walk of the bot on a headless world drawn in a window, one screenshot per stop.
int RunWalkInWindow(const TourOptions& o, const char* title, WalkFunction walk) {
  if (!engine::SdlPlatform::DisplayAvailable()) {
    std::cerr << "error: no display to draw the screens on (DISPLAY is not set)\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    std::cerr << "error: cannot write to " << o.out << ": " << ec.message() << "\n";
    return 1;
  }
  // the window only draws: the world runs on the headless backend, played by the bot
  engine::SdlOptions so;
  so.width = o.width;
  so.height = o.height;
  so.audio = false;
  so.vsync = false;
  so.title = title;
  std::unique_ptr<engine::SdlPlatform> window;
  try {
    window = std::make_unique<engine::SdlPlatform>(so);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 2;
  }
  try {
    auto content = std::make_shared<engine::Content>(ContentFolder(o.content));
    bot::Simulation sim(content, {}, 7);
    sim.platform().SetScreenSize(o.width, o.height);
    window->Attach(sim.world());
    int failed = 0;
    walk(sim, [&](const std::string& name) {
      const std::filesystem::path file = std::filesystem::path(o.out) / (name + ".png");
      window->RequestScreenshot(file);
      sim.world().Step();
      if (window->screenshotWritten()) {
        std::cout << file.string() << "\n";
      } else {
        std::cerr << "error: the screenshot could not be written to " << file << "\n";
        ++failed;
      }
    });
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

// A blank picture (nearly one colour: nothing drawn, or one flat surface) or two pictures alike
// (a screen that did not come, a frozen window) fail the screenshots.
constexpr double kBlankShare = 0.95;
constexpr double kAlikeShare = 0.03;

int CheckShots(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  int failed = 0;
  std::vector<std::pair<std::string, engine::DecodedPicture>> pictures;
  for (const std::string& name : names) {
    const std::filesystem::path file = dir / (name + ".png");
    std::string why;
    auto bytes = engine::ReadFile(file, &why);
    engine::DecodedPicture pic;
    if (!bytes || !engine::DecodePicture(std::vector<uint8_t>(bytes->begin(), bytes->end()), pic, &why)) {
      std::cerr << "error: " << file.string() << " cannot be read: " << why << "\n";
      ++failed;
      continue;
    }
    const double one = engine::DominantColourShare(pic);
    if (one > kBlankShare) {
      std::fprintf(stderr, "error: %s is blank (%.0f%% of it one colour)\n", file.string().c_str(), one * 100.0);
      ++failed;
    }
    pictures.emplace_back(name, std::move(pic));
  }
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      const double changed = engine::ChangedShare(pictures[i].second, pictures[j].second);
      if (changed < kAlikeShare) {
        std::fprintf(stderr, "error: %s.png and %s.png are alike (%.1f%% of the pixels differ)\n",
                     pictures[i].first.c_str(), pictures[j].first.c_str(), changed * 100.0);
        ++failed;
      }
    }
  return failed ? 1 : 0;
}

int RunShotsCommand(const TourOptions& o) {
  if (!o.checkOnly) {
    const int code = RunWalkInWindow(o, "Culprit Dash - screenshots", &bot::RunShots);
    if (code != 0) return code;
  }
  return CheckShots(o.out, bot::ShotStops());
}

void AddWalkOptions(CLI::App* cmd, TourOptions& o) {
  cmd->add_option("--out", o.out, "Folder of the screenshots");
  cmd->add_option("--content", o.content, "Content folder");
  cmd->add_option("--width", o.width, "Screen width")->check(WholeNumber(64, 8192));
  cmd->add_option("--height", o.height, "Screen height")->check(WholeNumber(64, 8192));
}

const bool registered = AddCommand([](CLI::App& app) {
  auto o = std::make_shared<TourOptions>();
  auto* cmd = app.add_subcommand("tour", "The bot walks through every screen; a screenshot of each goes to --out");
  AddWalkOptions(cmd, *o);
  cmd->callback([o] { SetResult(RunWalkInWindow(*o, "Culprit Dash - tour", &bot::RunTour)); });

  auto s = std::make_shared<TourOptions>();
  s->out = "shots";
  auto* shots = app.add_subcommand("shots", "A scripted game's screenshots (menu, settings, debug, running, lineup, "
                                             "victory, gameover) to --out, checked for blank or alike pictures");
  AddWalkOptions(shots, *s);
  shots->add_flag("--check-only", s->checkOnly, "Only check the pictures already in --out");
  shots->callback([s] { SetResult(RunShotsCommand(*s)); });
});

}  // namespace

}  // namespace cd
