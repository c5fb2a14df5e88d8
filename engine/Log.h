// Logging at three levels with {0}-style format strings; messages go to the current world's
// sinks (tests capture them there) and to the process console.
#pragma once
#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level;
  std::string message;
  std::string context;  // name of the object attached to the entry, if any
};

using LogSink = std::function<void(const LogRecord&)>;

// Per-world log: a list of sinks plus the console switch.
class Logger {
 public:
  void Write(LogLevel level, std::string message, const GameObject* context = nullptr);
  int AddSink(LogSink sink);
  void RemoveSink(int id);
  bool console = true;        // also print to stderr
  LogLevel consoleLevel = LogLevel::Info;

 private:
  std::vector<std::pair<int, LogSink>> sinks_;
  int nextId_ = 1;
};

// Keeps every record written while it lives; tests assert the exact messages.
class LogCapture {
 public:
  explicit LogCapture(Logger& logger);
  LogCapture();  // on the current world's logger
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogRecord>& records() const { return records_; }
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(std::string_view message) const;
  size_t Count(std::string_view message) const;
  void Clear() { records_.clear(); }

 private:
  Logger* logger_;
  int id_;
  std::vector<LogRecord> records_;
};

// The logger of the current world, or a process-wide fallback used outside any world.
Logger& CurrentLogger();
void WriteLog(LogLevel level, std::string message, const GameObject* context = nullptr);

// Composite formatting with a runtime format string: a placeholder mismatch is reported in the
// message instead of throwing, so a bad log call never stops the game.
template <class... Args>
std::string FormatSafe(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return std::string(format);
  } else {
    try {
      return fmt::vformat(format, fmt::make_format_args(args...));
    } catch (const std::exception& e) {
      return std::string(format) + " [format error: " + e.what() + "]";
    }
  }
}

namespace log {
template <class... Args>
void Info(std::string_view format, const Args&... args) { WriteLog(LogLevel::Info, FormatSafe(format, args...)); }
template <class... Args>
void Warning(std::string_view format, const Args&... args) { WriteLog(LogLevel::Warning, FormatSafe(format, args...)); }
template <class... Args>
void Error(std::string_view format, const Args&... args) { WriteLog(LogLevel::Error, FormatSafe(format, args...)); }
// Plain text with an object attached to the entry.
void InfoWith(const GameObject* context, std::string message);
void WarningWith(const GameObject* context, std::string message);
void ErrorWith(const GameObject* context, std::string message);
}  // namespace log

}  // namespace engine
