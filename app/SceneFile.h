// Where a scene file given on the command line is read from: the content folder when it lies in
// it (or is named relative to it), else its own folder, which is then the content root.
#pragma once
#include <filesystem>
#include <string>

namespace cd {

struct SceneFile {
  std::filesystem::path root;  // the content root to read it, and all it names, from
  std::string path;            // the scene, relative to root
  std::string error;           // why there is none (empty when found)
};

// `file` as given (relative to the working folder, or absolute) when it is a file; else relative
// to `contentRoot`.
SceneFile FindSceneFile(const std::string& file, const std::filesystem::path& contentRoot);

}  // namespace cd
