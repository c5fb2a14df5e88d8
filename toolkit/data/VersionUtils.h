// Access to the version record of the built-in resources, with the build's own stamp (version
// numbers, branch and commit from the build system) laid over what the resource holds.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/data/VersionData.h"

namespace Nerak::Toolkit {

// What the build system knows of the build; registered by the game while the program starts.
struct BuildStamp {
  int32_t versionMajor = 0;
  int32_t versionMinor = 1;
  int32_t versionBuild = 1;
  std::string branch;
  std::string commitId;
};

class VersionUtils {
 public:
  // Resource name of the record (the content file "Version.json").
  static constexpr const char* VersionDataPath = "Version";

  // A fresh copy of the record from the current world's content, with the build stamp applied;
  // none when the resource is missing (or unreadable, which is logged). Nothing is cached.
  static std::shared_ptr<VersionData> GetVersionData();
  // Only an editor may write the record; here it only logs the error.
  static void SaveVersionData(const VersionData& version);

  // Called once from a static initialiser of the game (before main, like type registration);
  // read-only afterwards. Returns true so that it can initialise a constant.
  static bool RegisterBuildStamp(BuildStamp stamp);
  static const std::optional<BuildStamp>& RegisteredBuildStamp();
  // The stamp's fields over the record's (empty branch or commit leave the record's).
  static void ApplyBuildStamp(VersionData& data, const BuildStamp& stamp);
};

}  // namespace Nerak::Toolkit
