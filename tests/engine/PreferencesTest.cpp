// The key-value preference store on disk: round trip, unreadable files kept aside, and an
// unreadable file that cannot be moved never written over.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Platform.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct PrefsFixture : ::testing::Test {
  fs::path folder;
  PrefsFixture() {
    CurrentLogger().console = false;
    std::string pattern = (fs::temp_directory_path() / "cd-prefs-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  ~PrefsFixture() override {
    fs::remove_all(folder);
    CurrentLogger().console = true;
  }
  fs::path file() const { return folder / "preferences.json"; }
  std::vector<fs::path> Aside() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
    return out;
  }
};

TEST_F(PrefsFixture, ValuesSurviveAReload) {
  {
    Preferences p(file());
    p.SetString("Cohort", "B");
    p.SetString("é", "\"quoted\"");
    ASSERT_TRUE(p.Save());
  }
  Preferences again(file());
  EXPECT_EQ(again.GetString("Cohort", "?"), "B");
  EXPECT_EQ(again.GetString("é", "?"), "\"quoted\"");
  EXPECT_TRUE(Aside().empty());
}

// Whatever is in the file's place that is not this store's text: kept aside byte for byte (or as
// it is), the store starts empty, and the log names both places.
TEST_F(PrefsFixture, UnreadableFilesAreKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  auto text = [](std::string t) { return [t](const fs::path& f) { std::ofstream(f) << t; }; };
  const Case cases[] = {
      {"torn", text(R"({"Cohort":"B)"), "malformed JSON"},
      {"nested too deep", text(std::string("{\"a\":").append(50000, '[').append(50000, ']').append(",\"Cohort\":\"B\"}")),
       "nested deeper than"},
      {"a key twice", text(R"({"Cohort":"A","Cohort":"B"})"), "appears twice"},
      {"not an object", text(R"(["Cohort"])"), "one JSON object"},
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
      {"a link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "is not a regular file"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    for (auto& a : Aside()) fs::remove(a);
    fs::remove(file());
    k.make(file());
    LogCapture cap;
    Preferences p(file());
    EXPECT_FALSE(p.HasKey("Cohort"));
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    auto errors = cap.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(k.reason), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("it was kept as " + aside[0].string()), std::string::npos) << errors[0];
    p.SetString("Cohort", "C");
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(Preferences(file()).GetString("Cohort", "?"), "C");
  }
}

// Its aside name would be too long for the file system: the file stays, and so does its text.
TEST_F(PrefsFixture, AnUnreadableFileThatCannotBeMovedIsNotWrittenOver) {
  const fs::path f = folder / (std::string(240, 'p') + ".json");
  { std::ofstream(f) << "{\"Cohort\":"; }
  LogCapture cap;
  Preferences p(f);
  auto errors = cap.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(f.string()), std::string::npos) << "the error names the file: " << errors[0];
  EXPECT_NE(errors[0].find("could not be moved aside"), std::string::npos) << errors[0];
  p.SetString("Cohort", "A");
  EXPECT_FALSE(p.Save());
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 1u) << "said once, not at every save";
  EXPECT_FALSE(p.saveError().empty());
  EXPECT_EQ(ReadFile(f).value_or(""), "{\"Cohort\":");
  // gone (moved by hand): the next save writes
  fs::remove(f);
  EXPECT_TRUE(p.Save());
  EXPECT_TRUE(p.saveError().empty());
  EXPECT_EQ(Preferences(f).GetString("Cohort", "?"), "A");
}

}  // namespace
