// SDL2 window backend.
#include "engine/sdl/SdlPlatform.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/render/Gl.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <thread>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/Audio.h"
#include "engine/render/GlRenderer.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

bool SdlPlatform::DisplayAvailable() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

void SdlPlatform::PrepareProcess() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
  // Without a session bus (a virtual display, a remote shell), SDL's video start would have the bus
  // library autolaunch one: a fork of this program (threads, GL driver and all) to run dbus-launch,
  // 5-15 ms of processor time at every start and a known hang when another thread holds a lock at
  // the fork. A bus launched so would serve nothing the game uses (no input method or screensaver
  // service runs on it), so a session without one stays without.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
#endif
}

void SdlPlatform::StartEvents() {
  // a failure here is the constructor's to report, when it starts the video
  SDL_InitSubSystem(SDL_INIT_EVENTS);
}

std::filesystem::path SdlPlatform::UserDataFolder() {
  char* p = SDL_GetPrefPath("CulpritDash", "culprit-dash");
  std::filesystem::path folder = p ? std::filesystem::path(p) : std::filesystem::current_path() / "data";
  SDL_free(p);
  return folder;
}

SdlPlatform::SdlPlatform(SdlOptions options) : options_(std::move(options)) {
  PrepareProcess();
  // the sound device opens after the first frame is shown: nothing is heard before it anyway
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
  // With no display to reach, SDL goes on with a driver that shows nothing: that game would play
  // unseen, so it stops here unless that driver was asked for.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && std::strcmp(asked, driver) == 0)) {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    std::string where = d && *d ? std::string("DISPLAY=") + d : std::string("WAYLAND_DISPLAY=") + (w ? w : "");
    SDL_Quit();
    throw std::runtime_error("no display answers at " + where +
                             " (is its server running, and may this user use it?); "
                             "without a display, run the headless game: culprit-dash main --headless");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                                  (options_.hidden ? SDL_WINDOW_HIDDEN : 0));
  if (!window_) {
    std::string e = SDL_GetError();
    SDL_Quit();
    throw std::runtime_error("cannot open a window: " + e);
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    std::string e = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw std::runtime_error("cannot create an OpenGL 3.3 context: " + e);
  }
  SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
    displayRate_ = mode.refresh_rate;
  SDL_StopTextInput();  // on until an input field asks for it
  if (options_.dataFolder.empty()) {
    dataFolder_ = UserDataFolder();
  } else {
    dataFolder_ = options_.dataFolder;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataFolder_, ec);
  prefs_ = std::make_unique<Preferences>(dataFolder_ / "preferences.json");
  // The renderer compiles its shaders on a thread of its own, with the context current there,
  // while the program goes on to build its world; the first use of the renderer takes the context
  // back. Started last, so that no failure of this constructor leaves the thread running. Where no
  // thread can be started, the renderer is built here.
  SDL_GL_MakeCurrent(window_, nullptr);
  try {
    rendererBuild_ = std::thread([this] {
      SDL_GL_MakeCurrent(window_, gl_);
      try {
        renderer_ = std::make_unique<GlRenderer>();
      } catch (...) {
        rendererError_ = std::current_exception();  // thrown where the renderer is first wanted
      }
      SDL_GL_MakeCurrent(window_, nullptr);
      SDL_TLSCleanup();  // SDL keeps the current context per thread, and frees that only on its own threads
    });
  } catch (const std::system_error&) {
    TakeRenderer();
  }
  lastCounter_ = SDL_GetPerformanceCounter();
}

void SdlPlatform::TakeRenderer() {
  if (rendererBuild_.joinable()) rendererBuild_.join();
  if (rendererError_) std::rethrow_exception(std::exchange(rendererError_, nullptr));
  if (!renderer_) {
    SDL_GL_MakeCurrent(window_, gl_);
    renderer_ = std::make_unique<GlRenderer>();
  } else if (SDL_GL_GetCurrentContext() != gl_) {
    SDL_GL_MakeCurrent(window_, gl_);
  }
}

GlRenderer& SdlPlatform::renderer() {
  TakeRenderer();
  return *renderer_;
}

SdlPlatform::~SdlPlatform() {
  if (prefs_) prefs_->Save();
  if (world_) world_->renderer = nullptr;
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  if (rendererBuild_.joinable()) rendererBuild_.join();
  if (renderer_) {
    SDL_GL_MakeCurrent(window_, gl_);  // its GL objects are deleted with the context current here
    renderer_.reset();
  }
  if (gl_) SDL_GL_DeleteContext(gl_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

// A frame begins no sooner than one frame interval after the one before. When presenting waits for
// the display, frames already come at that pace and the wait is nothing; when it does not (a
// virtual display), this keeps the game from drawing frames nobody sees as fast as it can. The
// wait comes before the input is read, so that input is as fresh as it can be.
void SdlPlatform::Pace(int targetFrameRate) {
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double rate = targetFrameRate > 0 ? targetFrameRate : displayRate_;
  const double interval = 1.0 / rate;
  double now = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
  if (now < nextFrame_) {
    PresentNow();  // it would otherwise wait for the display one interval longer
    now = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
  }
  if (now < nextFrame_) {
    std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    now = static_cast<double>(SDL_GetPerformanceCounter()) / freq;
  }
  // a frame that came late (a slow frame, a stall) starts the count afresh instead of being
  // followed by a burst of quick ones
  nextFrame_ = now - nextFrame_ > interval ? now + interval : nextFrame_ + interval;
}

float SdlPlatform::BeginFrame(Input& input, int targetFrameRate) {
  if (options_.pace) Pace(targetFrameRate);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.f;
  float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1.f;
  input.screenWidth = w;
  input.screenHeight = h;
  input.safeArea = Vector4(0.f, 0.f, static_cast<float>(w), static_cast<float>(h));
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quitRequested = true; break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          began_ = true;
          mousePos_ = Vector2(static_cast<float>(e.button.x) * sx, static_cast<float>(h) - static_cast<float>(e.button.y) * sy);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          ended_ = true;
          mousePos_ = Vector2(static_cast<float>(e.button.x) * sx, static_cast<float>(h) - static_cast<float>(e.button.y) * sy);
        }
        break;
      case SDL_MOUSEMOTION:
        mousePos_ = Vector2(static_cast<float>(e.motion.x) * sx, static_cast<float>(h) - static_cast<float>(e.motion.y) * sy);
        break;
      case SDL_KEYDOWN:
        if (textInputActive_) {
          // typing goes to the focused field, not to the development shortcuts
          switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: editKeys_.push_back(EditKey::Backspace); break;
            case SDLK_DELETE: editKeys_.push_back(EditKey::Delete); break;
            case SDLK_LEFT: editKeys_.push_back(EditKey::Left); break;
            case SDLK_RIGHT: editKeys_.push_back(EditKey::Right); break;
            case SDLK_HOME: editKeys_.push_back(EditKey::Home); break;
            case SDLK_END: editKeys_.push_back(EditKey::End); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: editKeys_.push_back(EditKey::Submit); break;
            default: break;
          }
        } else if (!e.key.repeat && e.key.keysym.sym >= 32 && e.key.keysym.sym < 127) {
          keys_.push_back(static_cast<char>(e.key.keysym.sym));
        }
        break;
      case SDL_TEXTINPUT:
        if (textInputActive_) typed_ += e.text.text;
        break;
      case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) backPending_ = true;
        if (e.key.keysym.sym == SDLK_F1) renderer().showColliders = !renderer().showColliders;
        if (e.key.keysym.sym == SDLK_F2) renderer().showTextures = !renderer().showTextures;
        break;
      case SDL_WINDOWEVENT:
        if (world_ && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) world_->SetApplicationFocus(false);
        if (world_ && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) world_->SetApplicationFocus(true);
        break;
      default: break;
    }
  }
  input.touches.clear();
  input.keysDown.swap(keys_);
  keys_.clear();
  input.typedText.swap(typed_);
  typed_.clear();
  input.editKeys.swap(editKeys_);
  editKeys_.clear();
  input.backKeyReleased = backPending_;
  backPending_ = false;
  if (scripted_) {
    Touch t;
    if (finger_.NextTouch(t)) input.touches.push_back(t);
  } else if (began_ || mouseDown_ || ended_) {
    Touch t;
    t.fingerId = 0;
    t.position = mousePos_;
    t.deltaPosition = began_ ? Vector2(0.f) : mousePos_ - lastPos_;
    if (began_) t.phase = TouchPhase::Began;
    else if (ended_ && !mouseDown_) t.phase = TouchPhase::Ended;
    else t.phase = t.deltaPosition == Vector2(0.f) ? TouchPhase::Stationary : TouchPhase::Moved;
    input.touches.push_back(t);
    // a press and release within one frame: the release comes next frame
    if (began_ && !mouseDown_) { ended_ = true; began_ = false; }
    else { began_ = false; ended_ = false; }
  }
  lastPos_ = mousePos_;
  uint64_t freq = SDL_GetPerformanceFrequency();
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(now - lastCounter_) / static_cast<double>(freq);
  lastCounter_ = now;
  return static_cast<float>(std::clamp(dt, 0.0, 0.25));
}

void SdlPlatform::OpenAudio() {
  audioTried_ = true;
  if (!options_.audio) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning("No audio device: the game runs silent ({0})", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = AudioSystem::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioSystem::kChannels;
  want.samples = 1024;
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (audioDevice_)
    SDL_PauseAudioDevice(audioDevice_, 0);
  else
    log::Warning("No audio device: the game runs silent ({0})", SDL_GetError());
}

bool SdlPlatform::OpenURL(const std::string& url) {
  // SDL hands the address to the system's handler as one argument; no shell is involved
  if (SDL_OpenURL(url.c_str()) != 0) {
    log::Error("The address could not be opened: {0}", SDL_GetError());
    return false;
  }
  return true;
}

std::string SdlPlatform::DeviceLanguage() const {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  std::string out;
  if (locales && locales[0].language) {
    out = locales[0].language;
    if (locales[0].country) out += std::string("-") + locales[0].country;
  }
  SDL_free(locales);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

PlatformValue SdlPlatform::Call(const PlatformCall& call) {
  // phone-only services have no desktop counterpart: say what would have happened
  log::Info("Platform call {0}", ToString(call));
  if (callSink) callSink(call);
  return std::monostate{};
}

void SdlPlatform::SetTextInputActive(bool active) {
  if (active == textInputActive_) return;
  Platform::SetTextInputActive(active);
  if (active)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlPlatform::Attach(World& world) {
  world_ = &world;
  world.renderer = [this](World& w) {
    TakeRenderer();
    if (!renderer_->beforeScreen) renderer_->beforeScreen = [this] { PresentNow(); };
    renderer_->Render(w, w.input().screenWidth, w.input().screenHeight);
    PresentNow();  // when the frame did not draw into the screen
    if (!screenshot_.empty()) {
      screenshotOk_ = WriteScreenshot(screenshot_);
      screenshot_.clear();
    }
    // the drawing starts now; the first frame (the start-up's) is presented at once
    presentPending_ = true;
    if (framesShown_ == 0) PresentNow();
    else glFlush();
    // after the first frame is on screen
    if (!audioTried_ && framesShown_++ > 0) OpenAudio();
    if (audioDevice_) {
      // the world mixed this frame's audio just before drawing; keep at most ~0.15 s queued
      auto block = w.audio().LastBlock();
      const uint32_t maxQueued = AudioSystem::kSampleRate * AudioSystem::kChannels * sizeof(float) * 15 / 100;
      if (SDL_GetQueuedAudioSize(audioDevice_) > maxQueued) SDL_ClearQueuedAudio(audioDevice_);
      if (!block.empty())
        SDL_QueueAudio(audioDevice_, block.data(), static_cast<uint32_t>(block.size() * sizeof(float)));
    }
  };
}

void SdlPlatform::PresentNow() {
  if (!presentPending_) return;
  presentPending_ = false;
  SDL_GL_SwapWindow(window_);
}

const RenderStats& SdlPlatform::renderStats() { return renderer().stats(); }

bool SdlPlatform::WriteScreenshot(const std::filesystem::path& file) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  if (w <= 0 || h <= 0) return false;
  std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, px.data());
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(file.c_str(), w, h, 3, px.data(), w * 3) != 0;
}

}  // namespace engine
