// culprit-dash --version: the version record of the content folder, with the branch and commit
// this program was built from.
#include <iostream>
#include <memory>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "toolkit/data/VersionUtils.h"

namespace cd {

// Prints the version record found in the content folder, read through a headless world built just
// for this. When no record can be read, it falls back to the stamp registered in the program and
// returns 1, so a script can tell the two apart.
int PrintVersion() {
  using Nerak::Toolkit::VersionUtils;
  // The empty argument leaves the choice to CD_CONTENT_DIR or the built-in folder.
  auto content = std::make_shared<engine::Content>(ContentFolder(""));
  engine::World world(std::make_unique<engine::HeadlessPlatform>(), content);
  world.logger().console = false;
  engine::World::Scope scope(world);
  std::shared_ptr<Nerak::Toolkit::VersionData> v = VersionUtils::GetVersionData();
  if (!v) {
    const auto& stamp = VersionUtils::RegisteredBuildStamp();
    // A stamp with branch main and commit abc prints as main-abc.
    std::cout << "culprit-dash, built from " << (stamp ? stamp->branch + "-" + stamp->commitId : "an unknown commit")
              << " (no readable version record " << VersionUtils::VersionDataPath << ".json in "
              << content->root().string() << ")\n";
    return 1;
  }
  std::cout << "culprit-dash " << v->GetVersionLongName() << "\n"
            << "version code " << v->GetVersionCode() << ", cloud build " << v->CloudBuildNumber << ", source "
            << v->GetSourceVersion() << " (" << v->GetFullDebugVersion() << ")\n";
  return 0;
}

}  // namespace cd
