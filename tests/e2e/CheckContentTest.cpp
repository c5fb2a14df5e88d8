// The content checker on the shipped content and on copies of it broken in the ways the game's
// data must never be: each problem is reported with its file and place, and the exit code says so.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "e2e/Program.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The tree's own content directory, which the tests only read; a test that needs a fault edits a
// BrokenCopy instead.
fs::path SourceContent() { return fs::path(CD_SOURCE_DIR) / "content"; }

using e2e::Program;
using e2e::Result;
using e2e::RunProgram;

// The report text comes back in `out` and the exit status in `code`, so a test can check both from
// one run.
Result CheckContent(const fs::path& dir) { return RunProgram("check-content --content '" + dir.string() + "'"); }

// Members keep the order they have in the file, because Json is the ordered variant. Input that
// cannot be parsed, an unopened file included, throws and so fails the test that asked for it.
Json Read(const fs::path& f) {
  std::ifstream in(f);
  return Json::parse(in);
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk before the checker's process starts.
void Write(const fs::path& f, const Json& j) { std::ofstream(f) << j.dump(1); }

// A copy of the shipped content, changed by `edit`.
struct BrokenCopy {
  // Owned by this object: made in the constructor and deleted with everything below it in the
  // destructor.
  fs::path dir;
  // The edit runs last, on a complete copy, and gets the copy's root, so its paths are relative to
  // the content directory.
  explicit BrokenCopy(const std::function<void(const fs::path&)>& edit) {
    static int n = 0;
    // The process id separates test programs running at the same time, and the counter separates
    // copies within one: process 4711 makes cd-check-4711-0, then cd-check-4711-1.
    dir = fs::temp_directory_path() / ("cd-check-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    // Process ids come round again, so a directory left by an earlier run may have this name; its
    // old files would otherwise mix with the new copy.
    fs::remove_all(dir);
    fs::copy(SourceContent(), dir, fs::copy_options::recursive);
    edit(dir);
  }
  ~BrokenCopy() {
    std::error_code ec;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    fs::remove_all(dir, ec);
  }
};

class CheckContentTest : public ::testing::Test {
 protected:
  // A skip in SetUp also keeps the test body from running, so a build without the program reports
  // skipped tests rather than failures.
  void SetUp() override {
    if (!fs::exists(Program())) GTEST_SKIP() << "culprit-dash is not built beside the tests";
  }
};

// The baseline for the tests below: as the unedited content gives exit code 0, a 1 from a copy
// comes from its edit. Both checks are needed, since the text "0 problems" is also found in "10
// problems".
TEST_F(CheckContentTest, TheShippedContentPasses) {
  Result r = CheckContent(SourceContent());
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("0 problems"), std::string::npos) << r.out;
}

// A table of single edits, each made on a fresh copy. A new case needs only an edit and a piece of
// the report line it must cause.
TEST_F(CheckContentTest, EachBrokenRuleIsNamedWithItsFileAndPlace) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> edit;
    // Looked for anywhere in the output, so further problems that follow from the same edit do not
    // fail the case.
    const char* expected;  // a part of the report line
  };
  const Case cases[] = {
      {"a mandatory category without traits",
       [](const fs::path& d) {
         Json core = Read(d / "defs/core.json");
         core["clueDef"]["incompatiblesDescriptions"][0]["list"] = Json::array();
         Write(d / "defs/core.json", core);
       },
       "defs/core.json: clueDef.incompatiblesDescriptions[0]: mandatory category"},
      {"only non-clue traits",
       [](const fs::path& d) {
         Json core = Read(d / "defs/core.json");
         // Every category has to lose the flag: one that still counted could give the culprit a
         // clue.
         for (auto& cat : core["clueDef"]["incompatiblesDescriptions"]) cat["countAsClue"] = false;
         Write(d / "defs/core.json", core);
       },
       "defs/core.json: clueDef: the catalogue can leave the culprit without a clue"},
      {"a difficulty no section has",
       [](const fs::path& d) {
         Json prog = Read(d / "defs/progression.json");
         prog["levels"][1]["randomDiffPool"][0]["element"] = 7;
         Write(d / "defs/progression.json", prog);
       },
       "defs/progression.json: levels[1].randomDiffPool[0]: difficulty 7 can be drawn but no section has it"},
      {"more suspects than places",
       [](const fs::path& d) {
         Json prog = Read(d / "defs/progression.json");
         // The report speaks of 10 suspects for 9.5, so this case also covers how a fractional
         // count is compared with the 6 places.
         prog["levels"][1]["suspectsCount"] = 9.5;  // the first level's line-up is authored
         Write(d / "defs/progression.json", prog);
       },
       "templates/sections/Final.json: the line-up has 6 places but defs/progression.json levels[1].suspectsCount puts 10"},
      {"an authored suspect with a trait the catalogue lacks",
       [](const fs::path& d) {
         Json prog = Read(d / "defs/progression.json");
         prog["levels"][0]["forcedSuspects"][1]["traits"].push_back("Wings");
         Write(d / "defs/progression.json", prog);
       },
       "defs/progression.json: levels[0].forcedSuspects[1]: trait \"Wings\" is not in the catalogue"},
      {"an animated path that names nothing",
       [](const fs::path& d) {
         Json player = Read(d / "templates/player.json");
         Json& rig = player["children"][1]["children"][0];  // Swerve/Rig
         // The path is looked up from the object that holds the animator, here Rig, and not from
         // the template's root.
         rig["components"][0]["states"][0]["clip"]["channels"][0]["path"] = "Body/Nothing";
         Write(d / "templates/player.json", player);
       },
       "templates/player.json: Player/Swerve/Rig: animator state \"Win\" animates \"Body/Nothing\", which is not "
       "below the animator"},
      {"an arrest zone outside any place",
       [](const fs::path& d) {
         Json sec = Read(d / "templates/sections/Easy1.json");
         // The braces after "components" read from the inside out as a name and value pair, an
         // object holding it, and an array of that one object. Dropping a pair of them changes the
         // JSON that is built.
         sec["children"].push_back({{"name", "StrayGate"}, {"components", {{{"type", "ArrestTrigger"}}}}});
         Write(d / "templates/sections/Easy1.json", sec);
       },
       "templates/sections/Easy1.json: Easy1/StrayGate: an arrest zone without a SuspectCheck"},
      {"a spawner trigger without a spawner",
       [](const fs::path& d) {
         Json sec = Read(d / "templates/sections/Easy2.json");
         sec["children"].push_back({{"name", "LoneTrigger"}, {"components", {{{"type", "SpawnerTrigger"}}}}});
         Write(d / "templates/sections/Easy2.json", sec);
       },
       "templates/sections/Easy2.json: Easy2/LoneTrigger: a spawner trigger without a TemplateSpawner"},
      {"a text missing from one locale",
       [](const fs::path& d) {
         Json fr = Read(d / "locales/fr.json");
         // Keys and values are matched by position, so the same index leaves both arrays. Erasing
         // from one alone would shift every later text onto another key.
         fr["keys"]["keys"].erase(0);
         fr["keys"]["values"].erase(0);
         Write(d / "locales/fr.json", fr);
       },
       "locales/fr.json: keys: no text for \"LINEUP_ARREST\""},
      {"a sprite no atlas has",
       [](const fs::path& d) {
         Json scene = Read(d / "scenes/ui_demo.json");
         // Children and components are reached by index here, and the expected line repeats those
         // indices with the names. Reordering ui_demo.json means changing this case and the others
         // that edit the scene.
         scene["objects"][5]["children"][0]["children"][0]["children"][0]["components"][1]["sprite"] = "ui/ui.json#nothing";
         Write(d / "scenes/ui_demo.json", scene);
       },
       "scenes/ui_demo.json: objects[5].UI.children[0].Safe.children[0].TopBar.children[0].Coins.components[1].(Image).sprite: the "
       "atlas ui/ui.json has no sprite \"nothing\""},
      {"a font file that is not there",
       [](const fs::path& d) {
         Json font = Read(d / "fonts/title.json");
         font["file"] = "fonts/Missing.otf";
         Write(d / "fonts/title.json", font);
       },
       "fonts/title.json: font file fonts/Missing.otf does not exist"},
      {"a character no font has",
       [](const fs::path& d) {
         Json fr = Read(d / "locales/fr.json");
         // The text becomes this single character, which is why the report counts exactly 1
         // without a glyph.
         fr["keys"]["values"][0] = "\u732B";
         Write(d / "locales/fr.json", fr);
       },
       "fonts/label.json: file: fonts/Quicksand-Bold.ttf has no glyph for 1 character(s) of the locales"},
      {"an anchor outside its parent",
       [](const fs::path& d) {
         Json scene = Read(d / "scenes/ui_demo.json");
         scene["objects"][5]["children"][0]["children"][0]["components"][0]["anchorMin"] = Json::array({1.5, 0});
         Write(d / "scenes/ui_demo.json", scene);
       },
       "scenes/ui_demo.json: UI/Safe/TopBar: an anchor outside 0-1"},
      {"a button without a graphic",
       [](const fs::path& d) {
         Json scene = Read(d / "scenes/ui_demo.json");
         // Takes out the component at index 1, the graphic, and leaves the Button, which then has
         // nothing to be hit on.
         scene["objects"][5]["children"][0]["children"][0]["children"][1]["components"].erase(1);
         Write(d / "scenes/ui_demo.json", scene);
       },
       "scenes/ui_demo.json: UI/Safe/TopBar/Settings: a Button with no graphic to hit"},
      {"a text without a font",
       [](const fs::path& d) {
         Json scene = Read(d / "scenes/ui_demo.json");
         scene["objects"][5]["children"][0]["children"][0]["children"][0]["children"][1]["components"][1].erase("font");
         Write(d / "scenes/ui_demo.json", scene);
       },
       "scenes/ui_demo.json: UI/Safe/TopBar/Coins/Amount: a Text without a font"},
      {"malformed JSON",
       [](const fs::path& d) { std::ofstream(d / "templates/pickups/bad.json") << "{\"name\": "; },
       "templates/pickups/bad.json: line 1, column"},
      {"a number out of range",
       [](const fs::path& d) { std::ofstream(d / "templates/pickups/big.json") << "{\"name\": \"Big\",\n \"position\": [0, 1e400, 0]}"; },
       "templates/pickups/big.json: line 2, column 18: a number out of range"},
      {"a member twice",
       [](const fs::path& d) { std::ofstream(d / "templates/pickups/twice.json") << R"({"name": "A", "name": "B"})"; },
       "templates/pickups/twice.json: line 1, column 15: the member \"name\" appears twice in one object"},
      {"a chain of children deeper than any reader goes",
       [](const fs::path& d) {
         std::string chain = "{\"name\": \"Deep\"}";
         // Each turn adds two levels, an object and its array, so 200 turns around the innermost
         // object nest 401 deep. The opening text of a turn is 30 characters: after 128 of them
         // the depth is 256, and the next brace, at column 128 * 30 + 1 = 3841, is the first one
         // too deep.
         for (int i = 0; i < 200; ++i) chain = "{\"name\": \"Deep\", \"children\": [" + chain + "]}";
         std::ofstream(d / "templates/pickups/deep.json") << chain;
       },
       "templates/pickups/deep.json: line 1, column 3841: nested deeper than 256 levels"},
      // authored counts that drive loops and allocations have limits
      {"a section count beyond its limit",
       [](const fs::path& d) {
         Json prog = Read(d / "defs/progression.json");
         // Still fits a signed 32-bit integer, so it is the limit of 500 that refuses it and not
         // an overflow.
         prog["levels"][0]["sectionCount"] = 2000000000;
         Write(d / "defs/progression.json", prog);
       },
       "defs/progression.json: levels[0].sectionCount: 2000000000 is out of bounds; it must be from 0 to 500"},
      {"a suspect count beyond its limit",
       [](const fs::path& d) {
         Json prog = Read(d / "defs/progression.json");
         // Far beyond any 64-bit integer. The report must show it as 1e+30, which a value already
         // converted to an integer could not give.
         prog["levels"][1]["suspectsCount"] = 1e30;
         Write(d / "defs/progression.json", prog);
       },
       "defs/progression.json: levels[1].suspectsCount: 1e+30 is out of bounds; it must be from 0 to 64"},
      {"a smoothing iteration count beyond its limit",
       [](const fs::path& d) {
         Json sec = Read(d / "templates/sections/Easy1.json");
         sec["components"][0]["chaikin"]["iterations"] = 40;
         Write(d / "templates/sections/Easy1.json", sec);
       },
       "templates/sections/Easy1.json: Easy1.components[0].(Section).chaikin.iterations: 40 is out of bounds; it must "
       "be from 0 to 10"},
      {"a preload count beyond its limit",
       [](const fs::path& d) {
         Json scene = Read(d / "scenes/main.json");
         for (Json& child : scene["objects"][1]["children"])
           if (child["name"] == "Pools") child["components"][0]["preloadTemplates"][0]["preloadCount"] = 100000000;
         Write(d / "scenes/main.json", scene);
       },
       ".preloadTemplates[0].preloadCount: 100000000 is out of bounds; it must be from 0 to 10000"},
  };
  for (const auto& c : cases) {
    // Adds the case's description to any failure below, as all the cases share the same checks.
    SCOPED_TRACE(c.what);
    // Lives for one turn of the loop, so its directory is gone before the next case makes its own.
    BrokenCopy copy(c.edit);
    Result r = CheckContent(copy.dir);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
  }
}

// A template that many others use is told once, as its own fault, and what follows from it (the
// sections that use it, the pools that would draw them) is not told again.
TEST_F(CheckContentTest, ABrokenTemplateIsReportedOnceWhateverUsesIt) {
  BrokenCopy copy([](const fs::path& d) {
    Json clue = Read(d / "templates/pickups/clue_fingerprint.json");
    // The value moves to a misspelt member, so the object has an unknown member and also lacks its
    // name; the two must still count as one problem.
    clue["nmae"] = clue["name"];
    clue.erase("name");
    Write(d / "templates/pickups/clue_fingerprint.json", clue);
  });
  Result r = CheckContent(copy.dir);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("templates/pickups/clue_fingerprint.json: unknown member \"nmae\" of an object (did you mean name? "),
            std::string::npos)
      << r.out;
  // The singular and the line end matter: any other count is written with "problems" and would not
  // match.
  EXPECT_NE(r.out.find("1 problem\n"), std::string::npos) << r.out;
}

// The simulator meets the same content errors as the checker: one clear message and exit code
// 1, never an abort from a library.
TEST_F(CheckContentTest, TheSimulatorRefusesBrokenContentWithTheSameMessage) {
  BrokenCopy copy([](const fs::path& d) {
    // Edited as text because a parsed number cannot hold 1e400; the indented dump puts one space
    // after the colon, as the search expects.
    std::string text = Read(d / "defs/core.json").dump(1);
    auto at = text.find("\"speed\": ");
    ASSERT_NE(at, std::string::npos);
    // Replaces the 9 characters of the key, colon and space, and hands the old value to a new
    // member: "speed": 5 becomes "speed": 1e400, "x":5. The syntax stays valid, so the number's
    // range is what stops the reader.
    text.replace(at, 9, "\"speed\": 1e400, \"x\":");
    std::ofstream(d / "defs/core.json") << text;
  });
  Result r = RunProgram("simulate --levels 1 --content '" + copy.dir.string() + "'");
  EXPECT_EQ(r.code, 1) << r.out;
  // A search from the end limited to position 0 tests the start of the output: the message must
  // come before anything else is printed.
  EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
  // The line number is left open, as it depends on where the first speed stands in the dumped
  // file.
  EXPECT_NE(r.out.find("defs/core.json: line "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(": a number out of range"), std::string::npos) << r.out;
}

}  // namespace
