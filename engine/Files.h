// Files the game writes: written whole to a temporary file, flushed and renamed over the old one,
// so a crash mid-write never leaves a torn file; unreadable files are kept aside, not lost. In the
// browser the file system is in memory and each change is then handed to the page's store.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Writes `text` to `path` atomically; returns false and fills `error` on failure (the old file,
// if any, is then untouched).
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr);
// The whole file, or nothing when it does not exist or cannot be read (error says why).
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error = nullptr);
// Moves a file that could not be used to a new name beside it ("<name>.unreadable-<n>") and
// returns that name; empty when it could not be moved.
std::filesystem::path KeepAside(const std::filesystem::path& path);
// Deletes a file if it exists; false and `error` when it exists and cannot be deleted.
bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
