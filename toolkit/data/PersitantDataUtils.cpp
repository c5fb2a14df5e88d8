// The private data folder's files: path checks, reads, atomic writes and keeping unreadable
// files aside.
#include "toolkit/data/PersitantDataUtils.h"

#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

namespace fs = std::filesystem;

// Joins the strings without checking them, so the file operations below run CheckSubPath first.
// With no current world the folder is ".", and "a.json" becomes "./a.json".
std::string PersitantDataUtils::GetFullPersitantPath(const std::string& subPath) {
  engine::World* w = engine::World::Current();
  std::string folder = w ? w->platform().DataFolder().string() : std::string(".");
  return folder + "/" + subPath;
}

bool PersitantDataUtils::CheckSubPath(const std::string& subPath) {
  fs::path p(subPath);
  // On Windows a path such as "C:save" or "\save" counts as relative yet still has a root, hence
  // the two extra root tests.
  bool ok = !subPath.empty() && p.is_relative() && !p.has_root_name() && !p.has_root_directory();
  // Compares whole path components: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : p)
    if (part == "..") ok = false;
  if (!ok)
    engine::log::Error("The data path \"{0}\" must name a file inside the private data folder (relative, without \"..\")",
                       subPath);
  return ok;
}

std::optional<std::string> PersitantDataUtils::ReadText(const std::string& subPath, LoadStatus* status) {
  // Covers both early returns below. It also stays Missing when the text is read, so callers must
  // test the returned text before looking at the status.
  if (status) *status = LoadStatus::Missing;
  if (!CheckSubPath(subPath)) return std::nullopt;
  std::string path = GetFullPersitantPath(subPath);
  engine::log::Info("Loading {0}", path);
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::string err;
  auto text = engine::ReadFile(path, &err, engine::kMaxDataFileBytes);
  if (!text) {
    engine::log::Error("{0}", err);
    // Handles a file whose bytes cannot be read; LoadData makes the same call itself for text that
    // was read but did not deserialize.
    LoadStatus st = KeepAside(subPath);
    if (status) *status = st;
  }
  return text;
}

// The result decides whether a save may go ahead: after LeftInPlace, SavedDataController::SaveData
// calls this again at each save and writes only once the answer changes.
PersitantDataUtils::LoadStatus PersitantDataUtils::KeepAside(const std::string& subPath) {
  if (!CheckSubPath(subPath)) return LoadStatus::Missing;
  std::string path = GetFullPersitantPath(subPath);
  std::error_code ec;
  if (!fs::exists(path, ec)) return LoadStatus::Missing;
  fs::path aside = engine::KeepAside(path);
  if (aside.empty()) {
    // nothing is saved while it stays: a failed save as far as the program's end is concerned
    engine::World* w = engine::World::Current();
    // Since saves repeat this attempt, the message depends on what Failed returns; without a world
    // there is nothing to ask, so it is logged each time.
    if (!w || w->Service<engine::UnsavedFiles>().Failed(path, "an unreadable file is in the way and cannot be moved aside"))
      engine::log::Error(
          "The save file {0} cannot be read and cannot be moved aside; it is left in place and will not be "
          "overwritten until it can be moved",
          path);
    return LoadStatus::LeftInPlace;
  }
  engine::log::Error("The save file {0} cannot be read; it was kept as {1} and initial data replace it", path,
                     aside.string());
  return LoadStatus::KeptAside;
}

bool PersitantDataUtils::WriteText(const std::string& subPath, const std::string& text) {
  if (!CheckSubPath(subPath)) return false;
  std::string path = GetFullPersitantPath(subPath);
  engine::World* w = engine::World::Current();
  std::string err;
  if (!engine::WriteFileAtomic(path, text, &err)) {
    // logged once per fault rather than at every save; the program reports it when it ends
    bool first = !w || w->Service<engine::UnsavedFiles>().Failed(path, err);
    if (first) engine::log::Error("{0}; the data stay in memory and every save tries again", err);
    return false;
  }
  // Uses the same full path as Failed, so that the success is matched to the earlier fault.
  if (w && w->Service<engine::UnsavedFiles>().Saved(path)) engine::log::Info("{0} is saved again", path);
  return true;
}

// A refused path or a failed deletion is only logged; the caller gets no result.
void PersitantDataUtils::RemoveData(const std::string& subPath) {
  if (!CheckSubPath(subPath)) return;
  std::string err;
  if (!engine::RemoveFile(GetFullPersitantPath(subPath), &err)) engine::log::Error("{0}", err);
}

}  // namespace Nerak::Toolkit
