// culprit-dash run-scene FILE --frames N --headless: loads a scene file and runs it headless,
// printing what its components log.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "app/Commands.h"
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
  std::filesystem::path file(o.file);
  std::filesystem::path root = o.content.empty() ? engine::Content::DefaultRoot() : std::filesystem::path(o.content);
  std::string rel;
  // a scene file outside the content folder is read with its own folder as the content root
  std::error_code ec;
  auto abs = std::filesystem::absolute(file, ec);
  auto relToRoot = std::filesystem::relative(abs, std::filesystem::absolute(root, ec), ec);
  if (!ec && !relToRoot.empty() && relToRoot.native().rfind("..", 0) != 0) {
    rel = relToRoot.generic_string();
  } else if (std::filesystem::exists(root / file)) {
    rel = file.generic_string();
  } else {
    root = abs.parent_path();
    rel = abs.filename().generic_string();
  }
  auto content = std::make_shared<engine::Content>(root);
  engine::World world(std::make_unique<engine::HeadlessPlatform>(), content);
  try {
    world.LoadScene(rel);
  } catch (const engine::AuthoringError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  world.RunFrames(o.frames);
  std::cout << "ran " << o.frames << " frames, " << world.time().time << " s of game time\n";
  return 0;
}

const bool registered = cd::AddCommand([](CLI::App& app) {
  auto opts = std::make_shared<RunSceneOptions>();
  auto* cmd = app.add_subcommand("run-scene", "Load a scene file and run it headless");
  cmd->add_option("file", opts->file, "Scene file (JSON)")->required();
  cmd->add_option("--frames", opts->frames, "Frames to run")->check(cd::WholeNumber(0, 100000000));
  cmd->add_flag("--headless", opts->headless, "Run without a window (the only mode of this command)");
  cmd->add_option("--content", opts->content, "Content folder");
  cmd->callback([opts] { cd::SetResult(RunScene(*opts)); });
});

}  // namespace
