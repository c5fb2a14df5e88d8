// Loading the version record and adding the build's branch and commit to it.
#include "toolkit/data/VersionUtils.h"

#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

namespace {
// Delivers the version record with the running build's branch and commit laid over it. The
// registered stamp waits in a single static slot, and every GetVersionData call loads the record,
// copies it and applies whatever the slot holds at that moment. A stamp therefore has to be
// registered before the first load that should show it.
std::optional<BuildStamp>& StampSlot() {
  // Constructed on first use, so a static initialiser in another source file can register a stamp
  // whatever order the files are initialised in.
  static std::optional<BuildStamp> stamp;
  return stamp;
}
}  // namespace

bool VersionUtils::RegisterBuildStamp(BuildStamp stamp) {
  StampSlot() = std::move(stamp);
  return true;
}

const std::optional<BuildStamp>& VersionUtils::RegisteredBuildStamp() { return StampSlot(); }

void VersionUtils::ApplyBuildStamp(VersionData& data, const BuildStamp& stamp) {
  if (!stamp.branch.empty()) data.Branch = stamp.branch;
  if (!stamp.commitId.empty()) data.CommitId = stamp.commitId;
}

std::shared_ptr<VersionData> VersionUtils::GetVersionData() {
  engine::World* w = engine::World::Current();
  if (!w || !w->hasContent()) return nullptr;
  std::string file = std::string(VersionDataPath) + ".json";
  engine::Content& content = w->content();
  if (!content.Exists(file)) return nullptr;
  std::shared_ptr<const VersionData> loaded;
  // Only an AuthoringError becomes a null result; any other exception passes through to the
  // caller.
  try {
    loaded = content.LoadAsset<VersionData>(file);
  } catch (const engine::AuthoringError& e) {
    engine::log::Error("{0}", e.what());
    return nullptr;
  }
  // The loaded record is const, so the stamp goes into a copy that the caller may also change.
  auto copy = std::make_shared<VersionData>(*loaded);
  if (const auto& stamp = RegisteredBuildStamp()) ApplyBuildStamp(*copy, *stamp);
  return copy;
}

void VersionUtils::SaveVersionData(const VersionData&) {
  engine::log::Error("SaveVersionData should be called only in editor (nothing done outside editor)");
}

}  // namespace Nerak::Toolkit
