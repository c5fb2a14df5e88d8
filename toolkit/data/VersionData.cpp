// Version strings and code of the version record.
#include "toolkit/data/VersionData.h"

#include <fmt/format.h>

#include "engine/Math.h"
#include "engine/Serialize.h"

namespace Nerak::Toolkit {

// Turns the record's numbers, branch and commit into one integer and several display strings. Each
// call works from the fields as they stand and changes nothing, so the results follow any later
// edit of the record.
int32_t VersionData::GetVersionCode() const {
  auto mul = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
  };
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  // The defaults 0, 1 and 1 give 0 + 1000 + 1 = 1001. Minor and build each need to stay below 1000
  // for codes to be distinct: 1.0.1000 and 1.1.0 both give 1001000.
  return add(add(mul(VersionMajor, 1000000), mul(VersionMinor, 1000)), VersionBuild);
}

std::string VersionData::GetVersionName() const { return fmt::format("{0}.{1}", VersionMajor, VersionMinor); }

std::string VersionData::GetVersionLongName() const {
  return fmt::format("{0}.{1}.{2}", VersionMajor, VersionMinor, VersionBuild);
}

std::string VersionData::GetSourceVersion() const { return fmt::format("{0}-{1}", Branch, CommitId); }

std::string VersionData::GetFullDebugVersion() const {
  return fmt::format("{0}.{1}.{2}-{3}-{4}-{5}", VersionMajor, VersionMinor, VersionBuild, CloudBuildNumber, Branch,
                     CommitId);
}

}  // namespace Nerak::Toolkit

using Nerak::Toolkit::VersionData;
ENGINE_ASSET(VersionData);
