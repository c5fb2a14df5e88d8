// culprit-dash run-scene FILE --frames N --headless: loads a scene file and runs it headless,
// printing what its components log. FILE is read from the content folder, or from its own folder
// when it lies outside it.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "app/SceneFile.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"

namespace {

struct RunSceneOptions {
  std::string file;
  int frames = 60;
  bool headless = true;
  std::string content;
};

int RunScene(const RunSceneOptions& o) {
  cd::SceneFile scene =
      cd::FindSceneFile(o.file, o.content.empty() ? engine::Content::DefaultRoot() : std::filesystem::path(o.content));
  if (!scene.error.empty()) {
    std::cerr << "error: " << scene.error << "\n";
    return 1;
  }
  auto content = std::make_shared<engine::Content>(scene.root);
  engine::World world(std::make_unique<engine::HeadlessPlatform>(), content);
  try {
    world.LoadScene(scene.path);
  } catch (const engine::AuthoringError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  world.RunFrames(o.frames);
  std::cout << "ran " << o.frames << (o.frames == 1 ? " frame, " : " frames, ") << world.time().time
            << " s of game time\n";
  return 0;
}

const bool registered = cd::AddCommand([](CLI::App& app) {
  auto opts = std::make_shared<RunSceneOptions>();
  auto* cmd = app.add_subcommand("run-scene", "Load a scene file and run it headless");
  cmd->add_option("file", opts->file, "Scene file (JSON): in the content folder, or anywhere (its folder is then the content root)")->required();
  cmd->add_option("--frames", opts->frames, "Frames to run")->check(cd::WholeNumber(0, 100000000));
  cmd->add_flag("--headless", opts->headless, "Run without a window (the only mode of this command)");
  cmd->add_option("--content", opts->content, "Content folder");
  cmd->callback([opts] { cd::SetResult(RunScene(*opts)); });
});

}  // namespace
