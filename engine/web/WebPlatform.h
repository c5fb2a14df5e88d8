// Browser backend on emscripten's HTML5 API: the page's canvas with a WebGL 2 context for the GL
// renderer, sized to the device's pixels; touches (several fingers, the first one down is the
// first touch) and the mouse as a finger; Escape and the browser's back as the back key; page
// visibility as application pause; the world's mix fed to Web Audio from the first touch on; the
// data folder kept in IndexedDB; the phone's vibrator calls through navigator.vibrate; addresses
// in a new tab; the device language from navigator.languages.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Platform.h"
#include "engine/ScriptedFinger.h"

namespace engine {

class World;
class GlRenderer;

struct WebOptions {
  std::string canvas = "#canvas";    // CSS selector of the page's canvas
  std::filesystem::path dataFolder = "/data";  // the page's loader mounts it on IndexedDB
};

class WebPlatform final : public Platform {
 public:
  explicit WebPlatform(WebOptions options = {});
  ~WebPlatform() override;

  std::string Name() const override { return "web"; }
  RuntimePlatform runtimePlatform() const override { return RuntimePlatform::WebGLPlayer; }
  // A touch screen as the main pointer: a phone or a tablet.
  bool isMobile() const override { return mobile_; }
  float BeginFrame(Input& input, int targetFrameRate) override;
  double WallClock() const override;
  const std::filesystem::path& DataFolder() const override { return options_.dataFolder; }
  Preferences& Prefs() override { return *prefs_; }
  // http and https addresses only, in a new tab without access back to the game's page.
  bool OpenURL(const std::string& url) override;
  std::string DeviceLanguage() const override;
  PlatformValue Call(const PlatformCall& call) override;
  // Saves everything and leaves the page (back in the history), or says it closed.
  void RequestQuit() override;

  // Receives every device and SDK call after it is logged.
  std::function<void(const PlatformCall&)> callSink;
  // Makes the canvas's WebGL 2 context (throws std::runtime_error when the browser has none), then
  // draws the world into it and feeds its mix to the page's audio; installed as world.renderer.
  void Attach(World& world);
  // Whether the draw states of later frames are got ready in the first seconds' idle moments, a
  // step a frame (GlRenderer::WarmUpNext), so that a level's outcome does not stall on them.
  bool warmUp = true;
  // Whether the data folder is kept by the browser (false: saves last while the page is open).
  bool storageAvailable() const;
  // A finger a program plays with (the bot of the page's autoplay); once used, it replaces the
  // screen's touches.
  ScriptedFinger& finger() {
    scripted_ = true;
    return finger_;
  }
  // The renderer, once Attach made it.
  GlRenderer& renderer() { return *renderer_; }

  // What the page's status hook reports.
  struct Counters {
    int64_t frames = 0;
    int64_t audioFramesFed = 0;
    int vibrations = 0;
    int64_t lastVibrationMs = 0;
    int backKeys = 0;    // Escape and the browser's back button
    int maxTouches = 0;  // most fingers down at once
  };
  const Counters& counters() const { return counters_; }
  int canvasWidth() const { return width_; }
  int canvasHeight() const { return height_; }
  double pixelRatio() const { return pixelRatio_; }
  bool pageHidden() const { return hidden_; }

  // ---- called from the page's event handlers ----
  struct Finger {
    long id = 0;            // the browser's touch identifier; -1 for the mouse
    int fingerId = 0;       // the number the game sees, kept while the finger is down
    Vector2 position{0.f};  // pixels, origin bottom-left
    Vector2 reported{0.f};  // position in the last frame's touch
    int64_t order = 0;      // when it went down, for ordering
    bool began = false;     // down since the last frame
    bool ended = false;     // up since the last frame
    bool canceled = false;
    bool gone = false;      // its end has been reported
  };
  void FingerDown(long id, Vector2 cssPos);
  void FingerMove(long id, Vector2 cssPos);
  void FingerUp(long id, Vector2 cssPos, bool canceled);
  void BackKey() {
    backPending_ = true;
    ++counters_.backKeys;
  }
  void KeyDown(char key) { keys_.push_back(key); }
  void VisibilityChanged(bool hidden);
  void FocusChanged(bool focused);
  bool HasFinger(long id) const;
  bool AnyTouch() const;

 private:
  Vector2 ToPixels(Vector2 cssPos) const;
  void UpdateCanvasSize();
  void Vibrate(const std::vector<int64_t>& pattern);

  WebOptions options_;
  bool mobile_ = false;
  intptr_t gl_ = 0;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<Preferences> prefs_;
  World* world_ = nullptr;
  double lastTime_ = 0;
  double lastFrameMs_ = 0;  // between the last two frames
  bool prefetching_ = true;  // assets loaded so far may still have first-use work (Content::PrefetchNext)
  int width_ = 0, height_ = 0;        // drawing buffer, device pixels
  double cssWidth_ = 0, cssHeight_ = 0;
  double pixelRatio_ = 1;
  Vector2 canvasOffset_{0.f};  // the canvas's top-left corner in the page's client coordinates
  Vector4 safeArea_{0.f};
  std::vector<Finger> fingers_;
  int64_t nextOrder_ = 0;
  bool backPending_ = false;
  std::vector<char> keys_;
  bool hidden_ = false;
  ScriptedFinger finger_;
  bool scripted_ = false;
  Counters counters_;
};

}  // namespace engine
