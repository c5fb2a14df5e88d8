// Headless backend: virtual clock, scripted touches, data folder in a given directory, every
// device and SDK call recorded. The same game runs on it as in a window.
#pragma once
#include <deque>
#include <functional>

#include "engine/Platform.h"
#include "engine/ScriptedFinger.h"

namespace engine {

struct HeadlessOptions {
  std::filesystem::path dataFolder;  // empty: a fresh temporary folder, removed with the platform
  int screenWidth = 1080;
  int screenHeight = 1920;
  std::string language = "en";
  float frameDuration = 1.f / 60.f;  // used when the target frame rate is not set
  RuntimePlatform runtime = RuntimePlatform::Android;
  bool developmentBuild = false;
  ScreenInsets safeArea;
};

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(HeadlessOptions options = {});
  ~HeadlessPlatform() override;

  std::string Name() const override { return "headless"; }
  RuntimePlatform runtimePlatform() const override { return options_.runtime; }
  bool isMobile() const override {
    return options_.runtime == RuntimePlatform::Android || options_.runtime == RuntimePlatform::IPhonePlayer;
  }
  bool isDevelopmentBuild() const override { return options_.developmentBuild; }
  float BeginFrame(Input& input, int targetFrameRate) override;
  const std::filesystem::path& DataFolder() const override { return dataFolder_; }
  Preferences& Prefs() override { return *prefs_; }
  bool OpenURL(const std::string& url) override;
  std::string DeviceLanguage() const override { return options_.language; }
  PlatformValue Call(const PlatformCall& call) override;
  ScreenInsets SafeAreaInsets() const override { return options_.safeArea; }

  // --- scripting ---
  // The finger: down at a position, moves, up. Each call describes the next frame's first touch;
  // a frame with nothing scripted keeps a held finger stationary.
  void TouchDown(Vector2 pos) { finger_.TouchDown(pos); }
  void TouchMove(Vector2 pos) { finger_.TouchMove(pos); }
  void TouchUp() { finger_.TouchUp(); }
  void TouchCancel() { finger_.TouchCancel(); }
  bool fingerDown() const { return finger_.fingerDown(); }
  Vector2 fingerPosition() const { return finger_.fingerPosition(); }
  ScriptedFinger& finger() { return finger_; }
  // Extra touches for the next frame only (second fingers and the like).
  void QueueExtraTouch(const Touch& t) { extra_.push_back(t); }
  void PressBackKey() { backPending_ = true; }
  // A keyboard key going down in the next frame (lower-case character).
  void PressKey(char key) { keysPending_.push_back(key); }
  void SetScreenSize(int w, int h) { options_.screenWidth = w; options_.screenHeight = h; }
  void SetLanguage(std::string lang) { options_.language = std::move(lang); }
  void SetSafeAreaInsets(const ScreenInsets& insets) { options_.safeArea = insets; }
  // Text typed and editing keys for the next frame; dropped unless text input is on then, as a
  // keyboard that is not shown types nothing.
  void TypeText(const std::string& utf8) { typedPending_ += utf8; }
  void PressEditKey(EditKey key) { editPending_.push_back(key); }

  // Answers for calls that return something (an SDK level, a stored value...).
  std::function<PlatformValue(const PlatformCall&)> responder;
  const std::vector<PlatformCall>& calls() const { return calls_; }
  std::vector<PlatformCall> CallsOn(const std::string& channel) const;
  void ClearCalls() { calls_.clear(); }
  const std::vector<std::string>& openedUrls() const { return urls_; }

 private:
  HeadlessOptions options_;
  std::filesystem::path dataFolder_;
  bool ownsFolder_ = false;
  std::unique_ptr<Preferences> prefs_;
  std::vector<PlatformCall> calls_;
  std::vector<std::string> urls_;
  ScriptedFinger finger_;
  std::vector<Touch> extra_;
  bool backPending_ = false;
  std::vector<char> keysPending_;
  std::string typedPending_;
  std::vector<EditKey> editPending_;
};

}  // namespace engine
