// Headless backend: the virtual clock advances one frame per BeginFrame; the scripted finger
// becomes the first touch with the phases a real screen reports.
#include "engine/HeadlessPlatform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

#include "engine/Log.h"

namespace engine {

// A folder of this process's own: mkdtemp creates it (and only it) or fails, so the folder that is
// removed at the end is never one that was there before.
static std::filesystem::path MakeTempFolder() {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "culprit-dash-XXXXXX").string();
  if (!::mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary data folder in " + base.string() + ": " + std::strerror(errno));
  return pattern;
}

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : options_(std::move(options)) {
  if (options_.dataFolder.empty()) {
    dataFolder_ = MakeTempFolder();
    ownsFolder_ = true;
  } else {
    dataFolder_ = options_.dataFolder;
    std::error_code ec;
    std::filesystem::create_directories(dataFolder_, ec);
  }
  prefs_ = std::make_unique<Preferences>(dataFolder_ / "preferences.json");
}

HeadlessPlatform::~HeadlessPlatform() {
  prefs_->Save();
  if (ownsFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

float HeadlessPlatform::BeginFrame(Input& input, int targetFrameRate) {
  input.screenWidth = options_.screenWidth;
  input.screenHeight = options_.screenHeight;
  input.safeArea = Vector4(0.f, 0.f, static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight));
  input.backKeyReleased = backPending_;
  backPending_ = false;
  input.keysDown.swap(keysPending_);
  keysPending_.clear();
  input.typedText.clear();
  input.editKeys.clear();
  if (textInputActive_) {
    input.typedText.swap(typedPending_);
    input.editKeys.swap(editPending_);
  }
  typedPending_.clear();
  editPending_.clear();
  input.touches.clear();
  Touch t;
  if (finger_.NextTouch(t)) input.touches.push_back(t);
  for (auto& e : extra_) input.touches.push_back(e);
  extra_.clear();
  float dt = targetFrameRate > 0 ? 1.f / static_cast<float>(targetFrameRate) : options_.frameDuration;
  return dt;
}

bool HeadlessPlatform::OpenURL(const std::string& url) {
  urls_.push_back(url);
  calls_.push_back(PlatformCall{"url", "", "open", {url}});
  return true;
}

PlatformValue HeadlessPlatform::Call(const PlatformCall& call) {
  calls_.push_back(call);
  if (responder) return responder(call);
  return std::monostate{};
}

std::vector<PlatformCall> HeadlessPlatform::CallsOn(const std::string& channel) const {
  std::vector<PlatformCall> out;
  for (auto& c : calls_)
    if (c.channel == channel) out.push_back(c);
  return out;
}

}  // namespace engine
