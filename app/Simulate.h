// The simulate command, also run by the main job when there is no display.
#pragma once
#include <cstdint>
#include <string>

namespace cd {

struct SimulateOptions {
  int levels = 10;
  int32_t seed = 1;
  int jobs = 1;
  std::string dataDir;
  std::string content;
  bool json = false;
  bool trace = false;
  bool noWall = false;
  bool fakeAds = false;
};
int Simulate(const SimulateOptions& options);

// The content folder: the one given, else CD_CONTENT_DIR, else the source tree's content/ this
// program was built from, so the tools work from any working directory.
std::string ContentFolder(const std::string& given);

}  // namespace cd
