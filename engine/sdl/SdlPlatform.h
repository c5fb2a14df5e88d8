// SDL2 backend: a real window with the GL renderer, the mouse (or a touch screen) as the one
// finger, Escape as the back key, SDL's preference path as the private data folder, the system URL
// handler, the preferred locales, and the audio device fed from the world's mix. Phone-only calls
// (vibrator, rotation setting, taptic plug-in) are recorded and logged.
#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "engine/Platform.h"
#include "engine/ScriptedFinger.h"

struct SDL_Window;

namespace engine {

class World;
class GlRenderer;
struct RenderStats;

struct SdlOptions {
  int width = 540;   // window size in pixels (a phone's portrait shape)
  int height = 960;
  std::string title = "Culprit Dash";
  std::filesystem::path dataFolder;  // empty: SDL's per-user preference folder
  bool audio = true;
  bool vsync = true;
  // Frames no closer together than the world's target frame rate (the display's refresh rate when
  // the game sets none), also where presenting a frame does not wait for the display (a virtual
  // display, a driver without vsync). Off: as many frames as the machine can draw (benchmarks).
  bool pace = true;
  bool hidden = false;  // an offscreen context for tools that only draw into textures
};

class SdlPlatform final : public Platform {
 public:
  // Throws std::runtime_error when no window can be opened (no display).
  explicit SdlPlatform(SdlOptions options = {});
  ~SdlPlatform() override;
  static bool DisplayAvailable();
  // Settles the process environment SDL reads, before any thread starts (the constructor does it
  // too, for programs with a single thread): a session with no message bus keeps none, instead of
  // the bus library forking the whole program to launch one at every start.
  static void PrepareProcess();
  // Starts SDL's events, which also opens the desktop bus library SDL's start opens: a program
  // that loads other libraries on a thread (the GL driver) calls it first, so that the window's
  // start does not wait for that loading to let go of the library loader. The constructor starts
  // the rest; the destructor stops all.
  static void StartEvents();
  // The user's private data folder of the game (created when missing): the window's saves and
  // preferences live in it, and the headless main job's progress in a folder below.
  static std::filesystem::path UserDataFolder();

  std::string Name() const override { return "sdl"; }
  RuntimePlatform runtimePlatform() const override { return RuntimePlatform::LinuxPlayer; }
  float BeginFrame(Input& input, int targetFrameRate) override;
  const std::filesystem::path& DataFolder() const override { return dataFolder_; }
  Preferences& Prefs() override { return *prefs_; }
  bool OpenURL(const std::string& url) override;
  std::string DeviceLanguage() const override;
  PlatformValue Call(const PlatformCall& call) override;
  void SetTextInputActive(bool active) override;

  // Receives every device and SDK call after it is logged (the game appends the SDK reports to
  // its local analytics log here).
  std::function<void(const PlatformCall&)> callSink;

  // A finger a program plays with (scripted runs, the bot); once used, it replaces the mouse.
  ScriptedFinger& finger() {
    scripted_ = true;
    return finger_;
  }

  // Draws the world with the GL renderer and presents the frame; installed as world.renderer.
  // A frame is presented when the next one first draws into the screen, or before the wait for
  // the next one's time, whichever comes first: so the software renderer draws it while the game
  // steps and the next scene is prepared, and a paced frame shows as soon as before.
  void Attach(World& world);
  // Presents the frame drawn last now if it is still waiting to be (start-up reports).
  void PresentNow();
  // Writes the next drawn frame to a PNG file (read back before it is presented).
  void RequestScreenshot(const std::filesystem::path& file) { screenshot_ = file; screenshotOk_ = false; }
  bool screenshotWritten() const { return screenshotOk_; }
  // What the main camera drew last.
  const RenderStats& renderStats();
  // Waits for the renderer being built, and makes the GL context current on the calling thread.
  GlRenderer& renderer();

 private:
  SdlOptions options_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  std::thread rendererBuild_;  // builds renderer_ beside the program's own start-up
  std::exception_ptr rendererError_;
  void TakeRenderer();
  std::filesystem::path dataFolder_;
  std::unique_ptr<Preferences> prefs_;
  uint64_t lastCounter_ = 0;
  double nextFrame_ = 0;    // when the next frame may begin, in seconds of the performance counter
  int displayRate_ = 60;    // refresh rate of the window's display, frames per second
  void Pace(int targetFrameRate);
  bool mouseDown_ = false;
  bool began_ = false;
  bool ended_ = false;
  Vector2 mousePos_{0.f};
  Vector2 lastPos_{0.f};
  bool backPending_ = false;
  ScriptedFinger finger_;
  bool scripted_ = false;
  std::vector<char> keys_;
  std::string typed_;
  std::vector<EditKey> editKeys_;
  uint32_t audioDevice_ = 0;
  World* world_ = nullptr;
  std::filesystem::path screenshot_;
  bool screenshotOk_ = false;
  bool WriteScreenshot(const std::filesystem::path& file);
  void OpenAudio();
  bool audioTried_ = false;
  int framesShown_ = 0;
  bool presentPending_ = false;  // a frame is drawn and not yet presented
};

}  // namespace engine
