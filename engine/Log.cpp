// Log routing: current world's sinks first, then the console.
#include "engine/Log.h"

#include <cstdio>
#include <mutex>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {
// One mutex for all loggers, since they share stderr; as a function-local static it exists by the
// first log call, even during static initialisation.
std::mutex& ConsoleMutex() {
  static std::mutex m;
  return m;
}
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

// The context's name is copied into the record, so the record does not point at the object; a null
// context gives an empty name.
void Logger::Write(LogLevel level, std::string message, const GameObject* context) {
  LogRecord rec{level, std::move(message), context ? context->name : std::string()};
  // Sinks get records of every level, as consoleLevel limits only the console, and they run before
  // the console lock is taken.
  for (size_t i = 0; i < sinks_.size(); ++i) sinks_[i].second(rec);
  if (console && level >= consoleLevel) {
    std::lock_guard<std::mutex> lock(ConsoleMutex());
    if (rec.context.empty())
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), rec.message.c_str());
    else
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), rec.message.c_str(), rec.context.c_str());
  }
}

int Logger::AddSink(LogSink sink) {
  int id = nextId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

// An unknown id does nothing. The loop must end at the erase, which invalidates its iterator.
void Logger::RemoveSink(int id) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
    if (it->first == id) { sinks_.erase(it); return; }
}

// The sink holds this object's address, so the capture must not move while registered, and the
// logger must outlive it.
LogCapture::LogCapture(Logger& logger) : logger_(&logger) {
  id_ = logger_->AddSink([this](const LogRecord& r) { records_.push_back(r); });
}
// Stays with the logger current at construction, even if another world becomes current later.
LogCapture::LogCapture() : LogCapture(CurrentLogger()) {}
LogCapture::~LogCapture() { logger_->RemoveSink(id_); }

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& r : records_)
    if (r.level == level) out.push_back(r.message);
  return out;
}
// Matches whole messages only: "disk" does not find "disk full".
bool LogCapture::Contains(std::string_view message) const { return Count(message) > 0; }
size_t LogCapture::Count(std::string_view message) const {
  size_t n = 0;
  for (auto& r : records_)
    if (r.message == message) ++n;
  return n;
}

Logger& CurrentLogger() {
  if (World* w = World::Current()) return w->logger();
  // Each thread has its own fallback, so a sink added here without a world sees only that thread's
  // messages.
  thread_local Logger fallback;
  return fallback;
}

void WriteLog(LogLevel level, std::string message, const GameObject* context) {
  CurrentLogger().Write(level, std::move(message), context);
}

namespace log {
void InfoWith(const GameObject* c, std::string m) { WriteLog(LogLevel::Info, std::move(m), c); }
void WarningWith(const GameObject* c, std::string m) { WriteLog(LogLevel::Warning, std::move(m), c); }
void ErrorWith(const GameObject* c, std::string m) { WriteLog(LogLevel::Error, std::move(m), c); }
}  // namespace log

}  // namespace engine
