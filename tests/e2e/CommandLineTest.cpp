// The command line as a newcomer meets it: mistakes answered in sentences that say what was
// wrong and what is near, the defaults in --help, the version record in --version, a display
// that does not answer, and the main job that keeps its progress without one.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/Program.h"

namespace {

using e2e::Result;
using e2e::RunProgram;

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(e2e::Program())) GTEST_SKIP() << "culprit-dash is not built beside the tests";
  }
};

TEST_F(CommandLineTest, MistakesAreToldAsSentences) {
  struct Case {
    const char* args;
    const char* says;
  };
  const Case cases[] = {
      {"simulate --levels abc", "error: --levels: \"abc\" is not a whole number\n"},
      {"simulate --levels -3", "error: --levels: -3 is out of range: it takes a whole number from 0 to 100000000\n"},
      {"simulate --seed 99999999999", "error: --seed: 99999999999 is out of range"},
      {"simulate --levles 3", "error: culprit-dash simulate has no option --levles (did you mean --levels? its options: "},
      {"simulat --levels 3", "error: there is no command \"simulat\"; did you mean simulate? The commands are "},
      {"simulate 3", "error: culprit-dash simulate takes no argument \"3\"\n"},
      {"simulate --levels", "error: --levels needs a value\n"},
      {"run-scene", "error: culprit-dash run-scene needs its file argument\n"},
  };
  for (const Case& c : cases) {
    Result r = RunProgram(c.args);
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.rfind(c.says, 0), 0u) << c.args << "\n" << r.out;
    EXPECT_NE(r.out.find("--help lists what it takes, with the defaults."), std::string::npos) << r.out;
  }
}

TEST_F(CommandLineTest, HelpShowsDefaultsAndVersionTheRecord) {
  Result help = RunProgram("simulate --help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--levels INT:from 0 to 100000000=10"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--jobs INT:from 1 to 1024=1"), std::string::npos) << help.out;
  std::ifstream in(std::filesystem::path(CD_SOURCE_DIR) / "content/Version.json");
  nlohmann::json record = nlohmann::json::parse(in);
  std::string name = std::to_string(record["VersionMajor"].get<int>()) + "." +
                     std::to_string(record["VersionMinor"].get<int>()) + "." +
                     std::to_string(record["VersionBuild"].get<int>());
  Result version = RunProgram("--version");
  EXPECT_EQ(version.code, 0) << version.out;
  EXPECT_EQ(version.out.rfind("culprit-dash " + name + "\nversion code ", 0), 0u) << version.out;
  EXPECT_NE(version.out.find(" (" + name + "-"), std::string::npos) << version.out;
}

// A display that is named but does not answer stops the window at once, instead of a game that
// plays where nobody sees it.
TEST_F(CommandLineTest, ADisplayThatDoesNotAnswerFailsAtOnce) {
  Result r = RunProgram("window --frames 5", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:31999");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("error: no display answers at DISPLAY=:31999"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("culprit-dash main --headless"), std::string::npos) << r.out;
}

// Without a display the main job plays headless in a folder it names, and the next run goes on
// from the level the last one reached.
TEST_F(CommandLineTest, TheHeadlessMainJobKeepsItsProgress) {
  std::filesystem::path home = std::filesystem::temp_directory_path() / ("cd-main-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME='" + home.string() + "'";
  Result first = RunProgram("main --levels 2", env);
  Result second = RunProgram("main --levels 1", env);
  std::filesystem::remove_all(home);
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(second.code, 0) << second.out;
  std::string folder = (home / "CulpritDash/culprit-dash/headless").string();
  EXPECT_NE(first.out.find("playing in " + folder), std::string::npos) << first.out;
  // the bot wins the first levels: the second run begins where the first one stopped
  EXPECT_NE(first.out.find("highest level 1"), std::string::npos) << first.out;
  EXPECT_NE(second.out.find("level 2 seed"), std::string::npos) << second.out;
}

// A scene file anywhere is read with its own folder as the content root; one in the content
// folder, by its path there, from any working folder.
TEST_F(CommandLineTest, RunSceneReadsASceneFromAnywhere) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cd-scene-" + std::to_string(::getpid()));
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "scene.json") << R"({"objects": [{"name": "A", "children": [{"instance": "templates/t.json"}]}]})";
  std::ofstream(dir / "templates/t.json") << R"({"name": "T", "components": [{"type": "SphereCollider"}]})";
  Result outside = RunProgram("run-scene '" + (dir / "scene.json").string() + "' --frames 3");
  Result folder = RunProgram("run-scene '" + dir.string() + "'");
  fs::remove_all(dir);
  EXPECT_EQ(outside.code, 0) << outside.out;
  EXPECT_NE(outside.out.find("ran 3 frames"), std::string::npos) << outside.out;
  EXPECT_EQ(folder.code, 1) << folder.out;
  EXPECT_NE(folder.out.find("is a folder; name a scene file (JSON) in it"), std::string::npos) << folder.out;
  Result inside = RunProgram("run-scene scenes/ui_demo.json --frames 1");
  EXPECT_EQ(inside.code, 0) << inside.out;
  EXPECT_NE(inside.out.find("ran 1 frame,"), std::string::npos) << inside.out;
}

}  // namespace
