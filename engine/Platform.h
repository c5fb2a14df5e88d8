// The host's services: clock, touches, screen, private data folder, key-value preferences, URL
// opening, device language, and the device and SDK calls (vibrator, rotation setting, taptic
// plug-in, publisher, analytics, social). Backends: headless (tests, bots, simulator), SDL2 and the
// browser (engine/web).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Input.h"

namespace engine {

// Identifier of the platform the game runs on, as authored in content (store pages per platform).
enum class RuntimePlatform : int32_t {
  LinuxPlayer = 13,
  WindowsPlayer = 2,
  OSXPlayer = 1,
  Android = 11,
  IPhonePlayer = 8,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

using PlatformValue = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string,
                                   std::vector<int64_t>, std::vector<int32_t>>;

// One call into a device or SDK interface, recorded in order by the headless backend.
// channel: "android" (class or object, method), "ios.taptic", "publisher", "analytics", "social", ...
struct PlatformCall {
  std::string channel;
  std::string target;  // class or object the call is made on
  std::string name;    // method or event
  std::vector<PlatformValue> args;
};
std::string ToString(const PlatformValue& v);
std::string ToString(const PlatformCall& c);
// An http or https address with a host and no blanks or control characters: the only kind the
// game hands to a URL handler or a browser tab.
bool IsWebAddress(const std::string& url);

// Key-value preference store: strings by key, persisted to a file written whole and atomically.
class Preferences {
 public:
  explicit Preferences(std::filesystem::path file);  // empty path: memory only
  std::optional<std::string> GetString(const std::string& key) const;
  std::string GetString(const std::string& key, const std::string& fallback) const;
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the store if it changed; false (with an error log) when the file cannot be written,
  // or when an unreadable file that could not be moved aside still holds its place.
  bool Save();
  const std::filesystem::path& file() const { return file_; }
  // Why the last save failed; empty when it succeeded (or nothing needed saving yet).
  const std::string& saveError() const { return saveError_; }

  // The file's text form and back: one JSON object of texts. Parse is false, with the reason,
  // for any other text.
  static bool Parse(const std::string& text, std::vector<std::pair<std::string, std::string>>& entries,
                    std::string& error);
  static std::string Serialize(const std::vector<std::pair<std::string, std::string>>& entries);

 private:
  void Load();
  bool MoveUnreadableAside(const std::string& reason);
  std::filesystem::path file_;
  std::vector<std::pair<std::string, std::string>> entries_;
  bool dirty_ = false;
  bool unreadableInPlace_ = false;
  std::string saveError_;
};

// Parts of the screen hidden by notches and rounded corners, in pixels from each edge.
struct ScreenInsets {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool operator==(const ScreenInsets&) const = default;
};

class Platform {
 public:
  virtual ~Platform();
  virtual std::string Name() const = 0;
  virtual RuntimePlatform runtimePlatform() const = 0;
  virtual bool isMobile() const { return false; }
  virtual bool isDevelopmentBuild() const { return false; }

  // Fills this frame's touches, screen size and back key; returns the frame's duration in
  // seconds (the virtual clock's step headless, the measured time in a window).
  virtual float BeginFrame(Input& input, int targetFrameRate) = 0;
  // Real-world seconds, for measurements only; never shapes the game.
  virtual double WallClock() const;

  virtual const std::filesystem::path& DataFolder() const = 0;
  virtual Preferences& Prefs() = 0;
  // Opens an address with the system's URL handler (one argument, never a shell).
  virtual bool OpenURL(const std::string& url) = 0;
  // Preferred language of the device as a lower-case code ("en", "fr", "pt-br"); "" if unknown.
  virtual std::string DeviceLanguage() const = 0;
  // Device and SDK calls; the result is whatever the interface answers (none for most).
  virtual PlatformValue Call(const PlatformCall& call) = 0;
  // The screen's safe area this frame, as insets from its edges; none on a desktop window.
  virtual ScreenInsets SafeAreaInsets() const { return {}; }
  // Text input for a focused input field: the platform shows its keyboard (or listens to the
  // physical one) and fills Input::typedText and Input::editKeys while it is on.
  virtual void SetTextInputActive(bool active) { textInputActive_ = active; }
  bool textInputActive() const { return textInputActive_; }

  // Quit request from the game (application quit).
  virtual void RequestQuit() { quitRequested = true; }
  bool quitRequested = false;

 protected:
  bool textInputActive_ = false;
};

}  // namespace engine
