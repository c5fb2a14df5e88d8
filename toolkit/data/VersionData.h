// The build's version record: a definition asset that the build fills and the game loads from its
// built-in resources, with the version strings the screens, the debug panel and the analytics use.
#pragma once
#include <cstdint>
#include <string>

#include "engine/Content.h"

namespace Nerak::Toolkit {

class VersionData : public engine::Asset {
 public:
  int32_t VersionMajor = 0;
  int32_t VersionMinor = 1;
  int32_t VersionBuild = 1;
  int32_t CloudBuildNumber = 0;
  std::string Branch = "local";
  std::string CommitId = "unknown";

  // Major × 1000000 + minor × 1000 + build, in 32-bit arithmetic (wrapping, never overflowing).
  int32_t GetVersionCode() const;
  std::string GetVersionName() const;       // "major.minor"
  std::string GetVersionLongName() const;   // "major.minor.build"
  std::string GetSourceVersion() const;     // "branch-commit"
  std::string GetFullDebugVersion() const;  // "major.minor.build-cloud-branch-commit"

  template <class V> void VisitFields(V& v) {
    v("VersionMajor", VersionMajor);
    v("VersionMinor", VersionMinor);
    v("VersionBuild", VersionBuild);
    v("CloudBuildNumber", CloudBuildNumber);
    v("Branch", Branch);
    v("CommitId", CommitId);
  }
};

}  // namespace Nerak::Toolkit
