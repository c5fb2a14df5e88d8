// The headless backend's own data folder: made fresh for each platform and removed with it, and
// never a folder that was there before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/HeadlessPlatform.h"

namespace fs = std::filesystem;

namespace {

// Sets TMPDIR for the scope (each test runs in a process of its own).
struct TempDirVariable {
  std::optional<std::string> old;
  explicit TempDirVariable(const fs::path& value) {
    if (const char* v = std::getenv("TMPDIR")) old = v;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TempDirVariable() {
    if (old) ::setenv("TMPDIR", old->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }
};

TEST(HeadlessPlatformFolder, EachPlatformHasAFreshFolderRemovedWithIt) {
  fs::path a, b;
  {
    engine::HeadlessPlatform first, second;
    a = first.DataFolder();
    b = second.DataFolder();
    EXPECT_NE(a, b);
    EXPECT_TRUE(fs::is_directory(a));
    EXPECT_TRUE(fs::is_empty(a));
    std::ofstream(a / "save.json") << "{}";
  }
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
}

// The system's temporary folder can hold no new folder (here: the name would be too long). The
// platform refuses to start rather than take the temporary folder itself as its own and delete
// it whole at exit.
TEST(HeadlessPlatformFolder, WhenNoFolderCanBeMadeNothingThatExistedIsRemoved) {
  fs::path base = fs::temp_directory_path() / ("cd-tmpdir-" + std::to_string(::getpid()));
  // long enough that no "culprit-dash-XXXXXX" fits below it, short enough to hold a file
  constexpr size_t kLength = 4078;
  fs::path deep = base;
  while (deep.string().size() < kLength) deep /= std::string(std::min<size_t>(200, kLength - deep.string().size() - 1), 'd');
  fs::create_directories(deep);
  std::ofstream(deep / "precious.txt") << "keep me";
  {
    TempDirVariable tmp(deep);
    EXPECT_THROW(engine::HeadlessPlatform{}, std::runtime_error);
  }
  EXPECT_TRUE(fs::exists(deep / "precious.txt"));
  fs::remove_all(base);
}

}  // namespace
