// Access to the version record of the built-in resources, with the build's own stamp (the branch
// and commit it was built from) beside the version numbers the record holds as authored.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "toolkit/data/VersionData.h"

namespace Nerak::Toolkit {

// What the build system knows of the build; registered by the game while the program starts.
// The version numbers are the record's: releases are numbered by whoever authors it.
struct BuildStamp {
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
  // The stamp's branch and commit over the record's (empty ones leave the record's); the
  // record's version numbers stay as authored.
  static void ApplyBuildStamp(VersionData& data, const BuildStamp& stamp);
};

}  // namespace Nerak::Toolkit
