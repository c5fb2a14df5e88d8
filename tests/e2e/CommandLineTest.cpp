// The command line as a newcomer meets it: mistakes answered in sentences that say what was
// wrong and what is near, the defaults in --help, the version record in --version.
#include <gtest/gtest.h>

#include <fstream>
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

}  // namespace
