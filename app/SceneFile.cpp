// Finding the scene file of run-scene and window.
#include "app/SceneFile.h"

namespace cd {

namespace fs = std::filesystem;

// Looks for the file from the working folder first and only then under the content root, so a
// local file wins over a content file of the same name. A folder or a missing file comes back as
// text in error, with root and path left empty.
SceneFile FindSceneFile(const std::string& file, const fs::path& contentRoot) {
  SceneFile out;
  std::error_code ec;
  fs::path given(file);
  if (fs::is_directory(given, ec)) {
    out.error = file + " is a folder; name a scene file (JSON) in it";
    return out;
  }
  if (fs::is_regular_file(given, ec)) {
    fs::path abs = fs::weakly_canonical(fs::absolute(given, ec), ec);
    fs::path root = fs::weakly_canonical(fs::absolute(contentRoot, ec), ec);
    fs::path rel = abs.lexically_relative(root);
    // For a root /c, /c/scenes/a.json gives scenes/a.json, while /d/a.json gives ../d/a.json and
    // counts as outside.
    if (!rel.empty() && *rel.begin() != "..") {
      out.root = contentRoot;
      out.path = rel.generic_string();
    } else {
      // outside the content folder: the scene's own folder holds what it names
      out.root = abs.parent_path();
      out.path = abs.filename().generic_string();
    }
    return out;
  }
  if (given.is_relative() && fs::is_regular_file(contentRoot / given, ec)) {
    out.root = contentRoot;
    out.path = given.generic_string();
    return out;
  }
  out.error = "no scene file " + file + ": it is neither a file here nor one in the content folder " +
              contentRoot.string();
  return out;
}

}  // namespace cd
