// A local log of what would have been reported to the publisher, analytics and social SDKs: one
// JSON object per line, appended to a file in the private data folder, so that a studio can read
// a run's reports without the SDKs.
#pragma once
#include <filesystem>
#include <string>

#include "engine/Platform.h"

namespace Nerak::Toolkit::Analytics {

class AnalyticsLog {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // The log beside the other private data: <dataFolder>/analytics.jsonl.
  explicit AnalyticsLog(const std::filesystem::path& dataFolder);

  // The SDK channels whose calls belong in the log.
  static bool IsReport(const engine::PlatformCall& call);
  // {"channel":"publisher","target":"sdk","name":"GameStarted","args":["level_1"]}
  static std::string FormatLine(const engine::PlatformCall& call);

  // Appends one line (written with a single append, so lines never interleave); a failure is
  // logged once and returns false.
  bool Append(const engine::PlatformCall& call);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool failureLogged_ = false;
};

}  // namespace Nerak::Toolkit::Analytics
