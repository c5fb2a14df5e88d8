// culprit-dash tour --out DIR [--width W --height H]: the bot walks through every screen of the
// game (the same walk as the end-to-end test) in a window, and a screenshot of each screen it
// reaches is written to DIR as NAME.png. For looking at the screens at any size, on any screen.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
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
};

int RunTourCommand(const TourOptions& o) {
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
  so.title = "Culprit Dash - tour";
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
    bot::RunTour(sim, [&](const std::string& name) {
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

const bool registered = AddCommand([](CLI::App& app) {
  auto o = std::make_shared<TourOptions>();
  auto* cmd = app.add_subcommand("tour", "The bot walks through every screen; a screenshot of each goes to --out");
  cmd->add_option("--out", o->out, "Folder of the screenshots");
  cmd->add_option("--content", o->content, "Content folder");
  cmd->add_option("--width", o->width, "Screen width")->check(WholeNumber(64, 8192));
  cmd->add_option("--height", o->height, "Screen height")->check(WholeNumber(64, 8192));
  cmd->callback([o] { SetResult(RunTourCommand(*o)); });
});

}  // namespace

}  // namespace cd
