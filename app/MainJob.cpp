// culprit-dash main: the game's main job, run by scripts/run. With a display it is the game in a
// window; without one (or with --headless), the headless simulation of ten levels, which keeps its
// progress in the user's data folder, so that each run goes on from the last.
#include <CLI/CLI.hpp>

#include <cstdlib>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "app/Window.h"
#include "engine/sdl/SdlPlatform.h"

namespace cd {
namespace {

struct MainOptions {
  bool headless = false;
  int levels = 10;
};

int RunMain(const MainOptions& o) {
  if (!o.headless && engine::SdlPlatform::DisplayAvailable()) {
    WindowOptions w;
    w.content = ContentFolder("");
    return RunWindow(w);
  }
  SimulateOptions s;
  s.levels = o.levels;
  s.dataDir = (engine::SdlPlatform::UserDataFolder() / "headless").string();
  return Simulate(s);
}

const bool registered = AddCommand([](CLI::App& app) {
  auto opts = std::make_shared<MainOptions>();
  auto* cmd = app.add_subcommand("main", "The main job: the game in a window, or headless a simulation of ten levels");
  cmd->add_flag("--headless", opts->headless, "Never open a window: run the simulation");
  cmd->add_option("--levels", opts->levels, "Levels of the headless simulation")->check(WholeNumber(0, 100000000));
  cmd->callback([opts] { SetResult(RunMain(*opts)); });
});

}  // namespace
}  // namespace cd
