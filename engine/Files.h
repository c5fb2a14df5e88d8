// Files the game writes: written whole to a temporary file, flushed and renamed over the old one,
// so a crash mid-write never leaves a torn file; unreadable files are kept aside, not lost. In the
// browser the file system is in memory and each change is then handed to the page's store.
#pragma once
#include <filesystem>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// Writes `text` to `path` atomically; returns false and fills `error` on failure (the old file,
// if any, is then untouched).
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);
// Bounds of what a reader takes in: far above any real save file, preferences or content file,
// and low enough that a wrong file cannot exhaust the memory.
inline constexpr size_t kMaxDataFileBytes = size_t{4} << 20;      // save file, preferences
inline constexpr size_t kMaxContentFileBytes = size_t{256} << 20;  // content files, test fixtures

// The whole file, or nothing when it does not exist or cannot be read (error says why). Only
// regular files are read: a pipe, a device or a socket in its place would hang or never end.
// A file longer than maxBytes is refused.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                    size_t maxBytes = kMaxContentFileBytes);
// Moves a file that could not be used to a new name beside it ("<name>.unreadable-<n>") and
// returns that name; empty when it could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& path);
// Deletes a file if it exists; false and `error` when it exists and cannot be deleted.
bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);

// What a world could not keep: the files whose last write failed, with the reason (one per
// path; a later successful write removes it). Reached as World::Service<UnsavedFiles>().
struct UnsavedFiles {
  struct Entry {
    std::string path;
    std::string reason;
  };
  std::vector<Entry> entries;

  // Records a failure; true when this path was not failing already (the caller logs it then).
  bool Failed(const std::string& path, const std::string& reason);
  // Records a success; true when this path was failing until now.
  bool Saved(const std::string& path);
  // Everything of `world` whose last write failed: its records and its preferences.
  static std::vector<Entry> Of(World& world);
};

}  // namespace engine
