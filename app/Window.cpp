// culprit-dash window: the main scene in a real window, played through its screens.
#include "app/Window.h"

#include <CLI/CLI.hpp>

#include <sys/resource.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <unistd.h>

#include <atomic>
#include <future>

#include <thread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "app/Commands.h"
#include "app/SceneFile.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/Random.h"
#include "engine/ScriptedFinger.h"
#include "engine/render/GlRenderer.h"
#include "engine/sdl/GlDriverPreload.h"
#include "engine/sdl/SdlPlatform.h"
#include "engine/Type.h"
#include "engine/World.h"
#include "game/bot/Autoplay.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/bot/ScreenFinger.h"
#include "toolkit/monetisation/AnalyticsLog.h"

namespace cd {

namespace {
// when the program started, as near as a static of this program can tell
const auto kProgramStart = std::chrono::steady_clock::now();

// The system clock in milliseconds: a launcher compares it with its own clock when it started the
// program, which also counts what comes before this program's first static (loading its libraries).
double ClockMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

double CpuSeconds(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Wall time per frame, and the processor time of every thread of the program (the software
// renderer's included) per frame: on a shared machine the first depends on the others' load.
void PrintFrameTimes(std::vector<double> ms, double cpuMsPerFrame, engine::SdlPlatform& sdl) {
  if (ms.empty()) return;
  double sum = 0;
  for (double m : ms) sum += m;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  double mean = sum / static_cast<double>(ms.size());
  auto pct = [&](double p) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))]; };
  const engine::RenderStats& st = sdl.renderStats();
  std::printf("frames %zu  mean %.2f ms (%.1f fps)  median %.2f ms  95%% %.2f ms  worst %.2f ms  cpu %.2f ms/frame  "
              "draws %d  instances %d  triangles %d  particles %d\n",
              ms.size(), mean, 1000.0 / mean, pct(0.5), pct(0.95), sorted.back(), cpuMsPerFrame, st.drawCalls,
              st.instances, st.triangles, st.particles);
}

// The start-up allocates some hundred megabytes on five threads (the GL driver, the shader
// compiler, the content, the world). glibc grows a thread's heap one page, and one system call, at a
// time (2,200 calls for the shader compiler's thread alone) and returns big blocks to the system
// when they are freed, so that the next one is faulted in afresh. Heaps that grow by 16 MB and keep
// what was freed, up to 64 MB, save that: 2,800 of those calls down to 400, and a sixth of the
// program's kernel time.
void TuneAllocator() {
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, 16 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most a heap block may be
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

// Reads the content ahead on a thread of its own: first what the scene names (its load waits for
// that), then, once the first frame is shown, the rest at the lowest priority, so that it neither
// delays the start nor slows the frames that follow while the later screens' files are read.
class ContentReader {
 public:
  ContentReader(std::shared_ptr<engine::Content> content, std::string scene)
      : sceneRead_(namedRead_.get_future()), shown_(firstFrame_.get_future().share()) {
    thread_ = std::thread([this, content = std::move(content), scene = std::move(scene)] {
      // The scene's files are wanted once the window and its GL context are up, which takes longer
      // than reading them; on two cores this thread would otherwise take turns with the window's
      // own start and the driver's loading, and delay both. When the window waits for the files,
      // a core is free for this thread anyway.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
      content->PreloadNamed(scene);  // never throws: a file that fails is left to the scene's load
      namedRead_.set_value();
      shown_.wait();
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
      content->Preload(&stop_);
    });
  }
  ~ContentReader() {
    stop_ = true;  // what is left unread is read when it is asked for
    FirstFrameShown();  // also when the window stops before its first frame
    thread_.join();
  }
  ContentReader(const ContentReader&) = delete;
  ContentReader& operator=(const ContentReader&) = delete;
  void WaitForScene() { sceneRead_.wait(); }
  void FirstFrameShown() {
    if (released_) return;
    released_ = true;
    firstFrame_.set_value();
  }

 private:
  std::promise<void> namedRead_;
  std::promise<void> firstFrame_;
  std::future<void> sceneRead_;
  std::shared_future<void> shown_;
  bool released_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
}  // namespace

int RunWindow(const WindowOptions& o) {
  // with --report-startup, where the start-up time goes, and the processor time of all threads
  // by then (on two cores, what the other threads take is what the main thread waits for)
  auto stage = [&o](const char* what) {
    if (o.reportStartup)
      std::printf("  %-28s %6.1f ms (processor %.1f ms)\n", what,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count(),
                  CpuSeconds() * 1000.0);
  };
  // before the first thread
  TuneAllocator();
  engine::SdlPlatform::PrepareProcess();
  stage("command line read");
  if (!engine::SdlPlatform::DisplayAvailable()) {
    std::cerr << "error: no display to open a window on (DISPLAY is not set)\n";
    return 2;
  }
  SceneFile scene =
      FindSceneFile(o.scene, o.content.empty() ? engine::Content::DefaultRoot() : std::filesystem::path(o.content));
  if (!scene.error.empty()) {
    std::cerr << "error: " << scene.error << "\n";
    return 1;
  }
  auto content = std::make_shared<engine::Content>(scene.root);
  // The content is read, and the GL driver loaded, while SDL reaches the display. The driver's
  // loading holds the program's library loader for 20-30 ms, and starting a thread or opening a
  // library waits for the loader: so the reader's thread starts, and SDL opens the libraries of its
  // start, before the driver begins to load.
  ContentReader reader(content, scene.path);
  engine::SdlPlatform::StartEvents();
  engine::GlDriverPreload driver;
  engine::SdlOptions so;
  so.width = o.width;
  so.height = o.height;
  so.dataFolder = o.dataDir;
  so.vsync = !o.unpaced;
  so.pace = !o.unpaced;
  std::unique_ptr<engine::SdlPlatform> platform;
  try {
    platform = std::make_unique<engine::SdlPlatform>(so);
    stage("window and GL context");
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 2;
  }
  engine::SdlPlatform* sdl = platform.get();
  auto analytics = std::make_shared<Nerak::Toolkit::Analytics::AnalyticsLog>(sdl->DataFolder());
  sdl->callSink = [analytics](const engine::PlatformCall& c) {
    if (Nerak::Toolkit::Analytics::AnalyticsLog::IsReport(c)) analytics->Append(c);
  };
  reader.WaitForScene();
  stage("content read");
  // the global generator (the culprit's place in the line-up, popup scatter) differs between two
  // plays, as a player expects; only the simulator replays it from a seed
  engine::World world(std::move(platform), content, engine::Random::FromClock().Next());
  sdl->Attach(world);
  try {
    world.LoadScene(scene.path);
    stage("scene loaded");
    // the renderer was being built meanwhile
    sdl->renderer().antiAliasing = o.antiAliasing;
    sdl->renderer().showTextures = o.showTextures;
    stage("renderer ready");
  } catch (const engine::AuthoringError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
  if (o.fakeAds && !bot::UseFakeAds(world)) {
    std::cerr << "error: the scene has no publisher bridge to put the fake ads behind\n";
    return 1;
  }
  const bool shot = !o.screenshot.empty();
  // every frame until the window closes, or the number asked for (a screenshot needs one)
  const int count = o.frames < 0 ? -1 : std::max(o.frames, shot ? 1 : 0);
  std::vector<double> frameMs;
  double cpuMeasured = 0;
  // the bot's game: start control, play, a few seconds of the outcome, back to the menu
  std::unique_ptr<bot::Autoplay> autoplay;
  bool shotTaken = false;
  bool menuReported = false;
  engine::ScriptedFinger probe;  // only looks: it never touches
  if (o.autoplay || o.level > 0) {
    AppController* app = bot::StartAtLevel(world, o.level);
    if (!app) {
      std::cerr << "error: the scene has no application controller with a core game to play\n";
      return 1;
    }
    if (o.autoplay) {
      autoplay = std::make_unique<bot::Autoplay>(world, sdl->finger(), *app->coreGame.get());
      autoplay->resultSeconds = std::max(2.5, o.screenshotDelay + 0.5);
    }
  }
  using Phase = bot::Autoplay::Phase;
  for (int frame = 0; !sdl->quitRequested && (count < 0 || frame < count); ++frame) {
    if (shot && o.screenshotAt.empty() && frame == count - 1) sdl->RequestScreenshot(o.screenshot);
    if (autoplay) {
      // the moment asked for, once
      const Phase phase = autoplay->phase();
      const bool won = autoplay->wonLast();
      bool at = (o.screenshotAt == "lineup" && phase == Phase::Lineup) ||
                (phase == Phase::Ended && ((o.screenshotAt == "won" && won) || (o.screenshotAt == "lost" && !won)));
      if (at && !shotTaken && autoplay->PhaseSeconds() >= o.screenshotDelay) {
        sdl->RequestScreenshot(o.screenshot);
        shotTaken = true;
      }
      if (frame > 0) autoplay->BeforeStep();
    }
    auto t0 = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    world.Step();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // the first second (start-up, first uploads) is left out
    bool measuring = frame >= 60 && (!o.measureLineup || (autoplay && autoplay->InLineup()));
    if (frame == 0 && o.reportStartup)
      // the processor time of the main thread and of the whole program tell a busy machine's wait
      // apart from the start-up's own work
      std::printf("first frame shown %.1f ms after start (processor: main thread %.1f ms, all threads %.1f ms) "
                  "clock %.1f ms\n",
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count(),
                  CpuSeconds(RUSAGE_THREAD) * 1000.0, CpuSeconds() * 1000.0, ClockMs());
    if (frame == 0) reader.FirstFrameShown();
    if (o.reportStartup && !menuReported) {
      // the first frame after which a touch on the play control reaches it
      engine::World::Scope scope(world);
      if (bot::ScreenFinger(world, probe).CanPress("MainMenu/Safe/Play")) {
        menuReported = true;
        sdl->PresentNow();  // a frame after the first is presented when the next one draws
        std::printf("main menu interactive %.1f ms after start (frame %d) clock %.1f ms\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProgramStart).count(),
                    frame + 1, ClockMs());
      }
    }
    if (o.reportFps && measuring) {
      frameMs.push_back(ms);
      cpuMeasured += CpuSeconds() - cpu0;
    }
    if (!o.screenshotAt.empty() && sdl->screenshotWritten()) break;
  }
  if (o.reportFps) PrintFrameTimes(frameMs, frameMs.empty() ? 0 : cpuMeasured * 1000.0 / static_cast<double>(frameMs.size()), *sdl);
  // closed before the last frame asked for: the picture is of the frame it closed on
  if (shot && o.screenshotAt.empty() && !sdl->screenshotWritten()) {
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
  auto* cmd = app.add_subcommand("window", "Play the game in a window (mouse = finger, Escape = back, F1 = colliders, F2 = textures)");
  cmd->add_option("--content", o->content, "Content folder");
  cmd->add_option("--data-dir", o->dataDir, "Private data folder (save file, preferences)");
  cmd->add_option("--scene", o->scene, "Scene to load: in the content folder, or anywhere (its folder is then the content root)");
  cmd->add_option("--frames", o->frames, "Frames to run, then stop")
      ->check(WholeNumber(0, 100000000))
      ->default_str("until the window closes");
  cmd->add_option("--screenshot", o->screenshot, "Write the last frame drawn to this PNG file (with any --frames)");
  cmd->add_option("--width", o->width, "Window width")->check(WholeNumber(64, 8192));
  cmd->add_option("--height", o->height, "Window height")->check(WholeNumber(64, 8192));
  cmd->add_flag("!--no-aa", o->antiAliasing, "Draw without anti-aliasing");
  cmd->add_flag("--show-textures", o->showTextures, "Show what cameras draw into textures, in a corner (F2)");
  cmd->add_flag("--report-fps", o->reportFps, "Print frame times and processor time per frame (the first second left out)");
  cmd->add_flag("--report-startup", o->reportStartup,
                "Print how long the first frame took to show, and the main menu to take a touch");
  cmd->add_flag("--unpaced", o->unpaced, "No vsync and no frame pacing: as many frames as can be drawn (benchmarks)");
  cmd->add_flag("--autoplay", o->autoplay, "The bot plays, level after level");
  cmd->add_option("--level", o->level, "Start this many levels further on")->check(WholeNumber(0, 100000));
  cmd->add_flag("--measure-lineup", o->measureLineup, "Frame times of the line-up only (with --autoplay)");
  cmd->add_option("--screenshot-delay", o->screenshotDelay, "Seconds after --screenshot-at's moment")
      ->check(CLI::Range(0.0, 60.0));
  cmd->add_option("--screenshot-at", o->screenshotAt, "Take the screenshot at the line-up, the win or the loss")
      ->check(CLI::IsMember({"lineup", "won", "lost"}));
  cmd->add_flag("--fake-ads", o->fakeAds, "Development: fake video ads behind the publisher bridge (revive, multiplier)");
  cmd->callback([o] { SetResult(RunWindow(*o)); });
});
}  // namespace

}  // namespace cd
