// culprit-dash window: the main scene in a real window. Until the screens exist, the first tap
// plays the main menu's start control (the application controller's Go).
#include "app/Window.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "app/Commands.h"
#include "app/SceneFile.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Random.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/Type.h"
#include "engine/World.h"
#include "toolkit/monetisation/AnalyticsLog.h"

namespace cd {

namespace {
// Finds a component by registered type name and runs one of its callable operations.
bool CallOperation(engine::World& world, const std::string& type, const std::string& op) {
  const engine::TypeInfo* t = engine::TypeRegistry::FindByName(type);
  const engine::CallableInfo* call = t ? t->FindCall(op) : nullptr;
  if (!call) return false;
  for (engine::GameObject* root : world.roots())
    for (engine::Component* c : root->GetComponentsInChildren<engine::Component>(false))
      if (&c->type() == t) {
        call->invoke(c, engine::CallArg{});
        return true;
      }
  return false;
}
}  // namespace

int RunWindow(const WindowOptions& o) {
  if (!engine::SdlPlatform::DisplayAvailable()) {
    std::cerr << "error: no display to open a window on (DISPLAY is not set)\n";
    return 2;
  }
  engine::SdlOptions so;
  so.width = o.width;
  so.height = o.height;
  so.dataFolder = o.dataDir;
  std::unique_ptr<engine::SdlPlatform> platform;
  try {
    platform = std::make_unique<engine::SdlPlatform>(so);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 2;
  }
  engine::SdlPlatform* sdl = platform.get();
  auto analytics = std::make_shared<Nerak::Toolkit::Analytics::AnalyticsLog>(sdl->DataFolder());
  sdl->callSink = [analytics](const engine::PlatformCall& c) {
    if (Nerak::Toolkit::Analytics::AnalyticsLog::IsReport(c)) analytics->Append(c);
  };
  SceneFile scene =
      FindSceneFile(o.scene, o.content.empty() ? engine::Content::DefaultRoot() : std::filesystem::path(o.content));
  if (!scene.error.empty()) {
    std::cerr << "error: " << scene.error << "\n";
    return 1;
  }
  auto content = std::make_shared<engine::Content>(scene.root);
  // the global generator (the culprit's place in the line-up, popup scatter) differs between two
  // plays, as a player expects; only the simulator replays it from a seed
  engine::World world(std::move(platform), content, engine::Random::FromClock().Next());
  sdl->Attach(world);
  try {
    world.LoadScene(scene.path);
  } catch (const engine::AuthoringError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  const bool shot = !o.screenshot.empty();
  // every frame until the window closes, or the number asked for (a screenshot needs one)
  const int count = o.frames < 0 ? -1 : std::max(o.frames, shot ? 1 : 0);
  bool started = false;
  for (int frame = 0; !sdl->quitRequested && (count < 0 || frame < count); ++frame) {
    if (shot && frame == count - 1) sdl->RequestScreenshot(o.screenshot);
    world.Step();
    // the start control acts when the finger lifts, as a button does, so its touch never reaches
    // the player as a drag
    if (!started && !world.input().touches.empty() && world.input().touches[0].phase == engine::TouchPhase::Ended) {
      engine::World::Scope scope(world);
      started = CallOperation(world, "AppController", "Go");
    }
  }
  // closed before the last frame asked for: the picture is of the frame it closed on
  if (shot && !sdl->screenshotWritten()) {
    sdl->RequestScreenshot(o.screenshot);
    world.Step();
  }
  if (shot && !sdl->screenshotWritten()) {
    std::cerr << "error: the screenshot could not be written to " << o.screenshot << "\n";
    return 1;
  }
  engine::World::Scope scope(world);
  sdl->Prefs().Save();
  std::vector<std::string> unsaved;
  for (const auto& e : engine::UnsavedFiles::Of(world)) unsaved.push_back(e.path + ": " + e.reason);
  return ReportUnsaved(unsaved);
}

namespace {
const bool registered = AddCommand([](CLI::App& app) {
  auto o = std::make_shared<WindowOptions>();
  auto* cmd = app.add_subcommand("window", "Play the game in a window (mouse = finger, Escape = back, F1 = colliders)");
  cmd->add_option("--content", o->content, "Content folder");
  cmd->add_option("--data-dir", o->dataDir, "Private data folder (save file, preferences)");
  cmd->add_option("--scene", o->scene, "Scene to load: in the content folder, or anywhere (its folder is then the content root)");
  cmd->add_option("--frames", o->frames, "Frames to run, then stop")
      ->check(WholeNumber(0, 100000000))
      ->default_str("until the window closes");
  cmd->add_option("--screenshot", o->screenshot, "Write the last frame drawn to this PNG file (with any --frames)");
  cmd->add_option("--width", o->width, "Window width")->check(WholeNumber(64, 8192));
  cmd->add_option("--height", o->height, "Window height")->check(WholeNumber(64, 8192));
  cmd->callback([o] { SetResult(RunWindow(*o)); });
});
}  // namespace

}  // namespace cd
