// Browser backend: HTML5 events into touches, the canvas and its WebGL 2 context, the device calls
// a browser can answer. The page-side pieces (audio output, the IndexedDB store, the back button,
// vibration, new tabs) are in WebPlatform.js.
#include "engine/web/WebPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/Audio.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"

extern "C" {
// WebPlatform.js
void cd_web_init(void);
int cd_web_poll_back(void);
int cd_web_take_store_error(char* buffer, int size);
int cd_web_storage_available(void);
int cd_web_storage_problem(char* buffer, int size);
int cd_web_is_mobile(void);
int cd_web_language(char* buffer, int size);
int cd_web_open_url(const char* url);
int cd_web_vibrate(const int32_t* pattern, int count);
void cd_web_page_metrics(const char* selector, float* out);
void cd_web_audio_push(const float* interleaved, int frames);
void cd_web_set_paused(int paused);
void cd_web_leave(void);
}

namespace engine {

namespace {

WebPlatform* Self(void* user) { return static_cast<WebPlatform*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
  WebPlatform* p = Self(user);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    Vector2 css(static_cast<float>(t.targetX), static_cast<float>(t.targetY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: p->FingerDown(t.identifier, css); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: p->FingerMove(t.identifier, css); break;
      case EMSCRIPTEN_EVENT_TOUCHEND: p->FingerUp(t.identifier, css, false); break;
      case EMSCRIPTEN_EVENT_TOUCHCANCEL: p->FingerUp(t.identifier, css, true); break;
      default: break;
    }
  }
  return EM_TRUE;  // no scrolling, no zooming, no mouse events made up from the touch
}

constexpr long kMouse = -1;

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
  WebPlatform* p = Self(user);
  // window events: client coordinates, which WebPlatform turns into canvas ones
  Vector2 css(static_cast<float>(e->clientX), static_cast<float>(e->clientY));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    if (e->button != 0 || p->AnyTouch()) return EM_FALSE;
    p->FingerDown(kMouse, css);
    return EM_TRUE;
  }
  if (!p->HasFinger(kMouse)) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) p->FingerMove(kMouse, css);
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && e->button == 0) p->FingerUp(kMouse, css, false);
  return EM_FALSE;
}

bool IsBackKey(const EmscriptenKeyboardEvent* e) {
  std::string_view key(e->key);
  return key == "Escape" || key == "GoBack" || key == "BrowserBack";
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
  WebPlatform* p = Self(user);
  if (type == EMSCRIPTEN_EVENT_KEYUP) {
    if (!IsBackKey(e)) return EM_FALSE;
    p->BackKey();
    return EM_TRUE;
  }
  std::string_view key(e->key);
  if (key.size() == 1 && !e->repeat && !e->ctrlKey && !e->metaKey && !e->altKey &&
      key[0] >= 32 && key[0] < 127)
    p->KeyDown(static_cast<char>(std::tolower(static_cast<unsigned char>(key[0]))));
  return IsBackKey(e) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
  Self(user)->VisibilityChanged(e->hidden != 0);
  return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* user) {
  Self(user)->FocusChanged(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

const int64_t* AsLong(const PlatformValue& v) { return std::get_if<int64_t>(&v); }

}  // namespace

WebPlatform::WebPlatform(WebOptions options) : options_(std::move(options)) {
  cd_web_init();
  mobile_ = cd_web_is_mobile() != 0;
  UpdateCanvasSize();
  std::error_code ec;
  std::filesystem::create_directories(options_.dataFolder, ec);
  prefs_ = std::make_unique<Preferences>(options_.dataFolder / "preferences.json");

  const char* canvas = options_.canvas.c_str();
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, OnTouch);
  // a press on the canvas, then moves and the release wherever the pointer goes
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnFocus);
  EmscriptenVisibilityChangeEvent vis;
  if (emscripten_get_visibility_status(&vis) == EMSCRIPTEN_RESULT_SUCCESS) hidden_ = vis.hidden != 0;
  lastTime_ = emscripten_get_now();
}

WebPlatform::~WebPlatform() {
  emscripten_html5_remove_all_event_listeners();
  if (prefs_) prefs_->Save();
  if (world_) world_->renderer = nullptr;
  renderer_.reset();
  if (gl_ > 0) emscripten_webgl_destroy_context(gl_);
}

bool WebPlatform::storageAvailable() const { return cd_web_storage_available() != 0; }

double WebPlatform::WallClock() const { return emscripten_get_now() / 1000.0; }

void WebPlatform::UpdateCanvasSize() {
  // css width, css height, pixel ratio, canvas left, canvas top, safe insets top, right, bottom, left
  float m[9] = {};
  cd_web_page_metrics(options_.canvas.c_str(), m);
  cssWidth_ = m[0];
  cssHeight_ = m[1];
  pixelRatio_ = m[2] > 0 ? m[2] : 1.0;
  canvasOffset_ = Vector2(m[3], m[4]);
  int w = std::max(1, static_cast<int>(std::lround(cssWidth_ * pixelRatio_)));
  int h = std::max(1, static_cast<int>(std::lround(cssHeight_ * pixelRatio_)));
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
    width_ = w;
    height_ = h;
  }
  auto px = [&](float css) { return static_cast<float>(css * pixelRatio_); };
  float top = px(m[5]), right = px(m[6]), bottom = px(m[7]), left = px(m[8]);
  safeArea_ = Vector4(left, bottom, std::max(0.f, static_cast<float>(w) - left - right),
                      std::max(0.f, static_cast<float>(h) - top - bottom));
}

Vector2 WebPlatform::ToPixels(Vector2 client) const {
  float sx = cssWidth_ > 0 ? static_cast<float>(width_ / cssWidth_) : 1.f;
  float sy = cssHeight_ > 0 ? static_cast<float>(height_ / cssHeight_) : 1.f;
  Vector2 css = client - canvasOffset_;
  return Vector2(css.x * sx, static_cast<float>(height_) - css.y * sy);
}

bool WebPlatform::HasFinger(long id) const {
  return std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id && !f.ended; });
}

bool WebPlatform::AnyTouch() const {
  return std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id != kMouse; });
}

void WebPlatform::FingerDown(long id, Vector2 client) {
  if (HasFinger(id)) return;
  Finger f;
  f.id = id;
  f.position = f.reported = ToPixels(client);
  f.order = nextOrder_++;
  f.began = true;
  // the lowest number no finger down uses, as phones number their fingers
  for (int n = 0;; ++n)
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& g) { return g.fingerId == n; })) {
      f.fingerId = n;
      break;
    }
  fingers_.push_back(f);
  int down = static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& g) { return !g.ended; }));
  counters_.maxTouches = std::max(counters_.maxTouches, down);
}

void WebPlatform::FingerMove(long id, Vector2 client) {
  for (Finger& f : fingers_)
    if (f.id == id && !f.ended) f.position = ToPixels(client);
}

void WebPlatform::FingerUp(long id, Vector2 client, bool canceled) {
  for (Finger& f : fingers_)
    if (f.id == id && !f.ended) {
      f.position = ToPixels(client);
      f.ended = true;
      f.canceled = canceled;
    }
}

float WebPlatform::BeginFrame(Input& input, int targetFrameRate) {
  (void)targetFrameRate;  // the browser paces frames to the display
  ++counters_.frames;
  UpdateCanvasSize();
  input.screenWidth = width_;
  input.screenHeight = height_;
  input.safeArea = safeArea_;

  int backs = cd_web_poll_back();
  counters_.backKeys += backs;
  input.backKeyReleased = backPending_ || backs > 0;
  backPending_ = false;
  input.keysDown.swap(keys_);
  keys_.clear();

  char error[512];
  if (cd_web_take_store_error(error, sizeof error))
    log::Error("The browser could not store the data folder: {0}; the last saves may be lost when the page closes",
               std::string(error));

  std::sort(fingers_.begin(), fingers_.end(), [](const Finger& a, const Finger& b) { return a.order < b.order; });
  input.touches.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    if (f.began) {
      // down and maybe up again since the last frame: the release follows next frame
      t.phase = TouchPhase::Began;
      f.began = false;
      f.reported = f.position;
    } else {
      t.deltaPosition = f.position - f.reported;
      f.reported = f.position;
      if (f.ended) t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
      else t.phase = t.deltaPosition == Vector2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
      f.gone = f.ended;
    }
    input.touches.push_back(t);
  }
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.gone; }),
                 fingers_.end());
  if (scripted_) {
    input.touches.clear();
    Touch t;
    if (finger_.NextTouch(t)) input.touches.push_back(t);
  }

  double now = emscripten_get_now();
  double dt = (now - lastTime_) / 1000.0;
  lastFrameMs_ = now - lastTime_;
  lastTime_ = now;
  return static_cast<float>(std::clamp(dt, 0.0, 0.25));
}

void WebPlatform::VisibilityChanged(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  cd_web_set_paused(hidden ? 1 : 0);  // audio off, and the data folder stored now
  // the frame clock does not count the time away
  lastTime_ = emscripten_get_now();
  if (world_) world_->SetApplicationPaused(hidden);
}

void WebPlatform::FocusChanged(bool focused) {
  if (world_) world_->SetApplicationFocus(focused);
}

bool WebPlatform::OpenURL(const std::string& url) {
  if (!IsWebAddress(url)) {
    log::Error("The address \"{0}\" was not opened: only http and https addresses open in a new tab", url);
    return false;
  }
  if (!cd_web_open_url(url.c_str())) {
    log::Error("The address {0} could not be opened", url);
    return false;
  }
  return true;
}

std::string WebPlatform::DeviceLanguage() const {
  char buf[64];
  int n = cd_web_language(buf, sizeof buf);
  std::string out(buf, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

void WebPlatform::Vibrate(const std::vector<int64_t>& pattern) {
  std::vector<int32_t> ms;
  for (int64_t v : pattern) ms.push_back(static_cast<int32_t>(std::clamp<int64_t>(v, 0, 10000)));
  if (ms.empty()) return;
  if (cd_web_vibrate(ms.data(), static_cast<int>(ms.size()))) {
    ++counters_.vibrations;
    counters_.lastVibrationMs = pattern.size() == 1 ? pattern[0] : 0;
  }
}

PlatformValue WebPlatform::Call(const PlatformCall& call) {
  log::Info("Platform call {0}", ToString(call));
  if (callSink) callSink(call);
  if (call.channel != "android") return std::monostate{};
  // The browser's vibrator works like a phone's from before vibration effects: durations and
  // patterns without amplitude. So this host answers as such a phone (SDK level 0), and the
  // vibrator's calls become navigator.vibrate.
  const auto& a = call.args;
  if (call.name == "getStatic") {
    const std::string* field = a.empty() ? nullptr : std::get_if<std::string>(&a[0]);
    if (field && *field == "SDK_INT") return int32_t{0};
    if (field && *field == "currentActivity") return std::string("@currentActivity");
    return std::monostate{};
  }
  if (call.name == "getSystemService") return std::string("@vibrator");
  if (call.name == "hasVibrator") return cd_web_vibrate(nullptr, 0) != 0;
  if (call.name == "hasAmplitudeControl") return false;
  if (call.name == "cancel") {
    const int32_t stop = 0;
    cd_web_vibrate(&stop, 1);
    return std::monostate{};
  }
  if (call.name == "vibrate" && !a.empty()) {
    if (const int64_t* ms = AsLong(a[0])) {
      Vibrate({*ms});
    } else if (const auto* pattern = std::get_if<std::vector<int64_t>>(&a[0])) {
      // a phone's pattern starts with a pause, the browser's with a vibration; neither repeats here
      std::vector<int64_t> p{0};
      p.insert(p.end(), pattern->begin(), pattern->end());
      Vibrate(p);
    }
  }
  return std::monostate{};
}

void WebPlatform::RequestQuit() {
  Platform::RequestQuit();
  if (prefs_) prefs_->Save();
  cd_web_leave();
}

void WebPlatform::Attach(World& world) {
  // The context is made last, once the scene is built: the browser's graphics process is still
  // busy starting up (its first pictures of the page) until about then, and a context asked for
  // earlier holds up the page's thread, and with it the code's download, until it is ready.
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = EM_FALSE;
  // The renderer draws the scene offscreen and smooths it into the page's picture (its
  // anti-aliasing stays on here), so that picture needs no depth: one full-screen buffer less for
  // the browser to clear after every frame.
  attr.depth = EM_FALSE;
  attr.stencil = EM_FALSE;
  attr.antialias = EM_FALSE;  // the desktop window draws without multisampling too
  attr.premultipliedAlpha = EM_FALSE;
  attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attr.enableExtensionsByDefault = EM_FALSE;  // core WebGL 2 is all the renderer uses
  gl_ = emscripten_webgl_create_context(options_.canvas.c_str(), &attr);
  if (gl_ <= 0) throw std::runtime_error("this browser gives no WebGL 2 context");
  EM_ASM(performance.mark('context'));
  emscripten_webgl_make_context_current(gl_);
  renderer_ = std::make_unique<GlRenderer>();
  world_ = &world;
  world.renderer = [this](World& w) {
    emscripten_webgl_make_context_current(gl_);
    // A second after the first frame (past the start-up's backlog in the graphics process), a
    // step of the warm-up every fourth frame if that one came on time, before the frame's drawing
    // covers what it leaves on the screen.
    constexpr int64_t kWarmUpAfterFrames = 60, kWarmUpEvery = 4;
    if (counters_.frames > kWarmUpAfterFrames && counters_.frames % kWarmUpEvery == 0 && lastFrameMs_ < 20.0) {
      if (warmUp)
        warmUp = renderer_->WarmUpNext();
      else if (prefetching_)
        // then what the content left for first use (the trait icons' page, first shown by a
        // hint in the middle of a run), one asset with work at a time
        prefetching_ = w.content().PrefetchNext();
    }
    renderer_->Render(w, w.input().screenWidth, w.input().screenHeight);
    // the world mixed this frame's audio just before drawing
    auto block = w.audio().LastBlock();
    if (!block.empty()) {
      int frames = static_cast<int>(block.size() / AudioSystem::kChannels);
      cd_web_audio_push(block.data(), frames);
      counters_.audioFramesFed += frames;
    }
  };
  if (!storageAvailable()) {
    char why[256];
    cd_web_storage_problem(why, sizeof why);
    log::Warning("This browser keeps no data for the page ({0}): progress lasts only while the page is open",
                 std::string(why));
  }
}

}  // namespace engine
