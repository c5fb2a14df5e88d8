// The player's save file: its exact text, tolerant reads, and that no fault of the file or of a
// write loses the player's previous progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

#include "engine/Files.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/SavedDataController.h"
#include "toolkit/data/DataSerialize.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// The text of default data, compared character for character: the order of the members and the
// lack of spaces are part of what the tests fix.
constexpr const char* kFirstStart =
    R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})";
// Keys and values are parallel lists: type 11 pairs with 4 and type 0 with 250. Both switches are
// the opposite of their first-start values, so a read that fell back to defaults would show.
constexpr const char* kLevel4Coins250 =
    R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""}],"values":[4,250]},"vibrationEnabled":false,"audioEnabled":true})";

// Members are initialised in the order they are declared: the world, its scope, the folder asked
// from the world's platform, then the file inside that folder. Moving one above what it depends on
// would use it before it exists. Destruction runs the other way, so the scope ends before its
// world.
struct SaveFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  fs::path folder = world.platform().DataFolder();
  SaveFixture() { world.logger().console = false; }
  fs::path file = folder / "save.json";

  // The path has to be set before the first call of SavedData(), since that call does the loading.
  // A test that needs particular content must therefore write the file before it touches the data.
  SavedDataController* NewController() {
    auto* go = world.CreateGameObject("Saved");
    auto* c = go->AddComponent<SavedDataController>();
    c->SetDataPath("save.json");
    return c;
  }
  // A failed ASSERT inside a helper leaves only the helper: the failure is recorded, but the
  // calling test runs on.
  void WriteRaw(const std::string& text) { ASSERT_TRUE(engine::WriteFileAtomic(file, text)); }
  // The placeholder makes a missing file differ from an empty one in a failed comparison.
  std::string Text() { return engine::ReadFile(file).value_or("<no file>"); }
  // Finds the files kept aside by the start of their name alone, whatever follows the dash. The
  // order of the result is that of the directory listing, which is unspecified, so only a single
  // match may be indexed with confidence.
  std::vector<fs::path> AsideFiles() {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("save.json.unreadable-", 0) == 0) out.push_back(e.path());
    return out;
  }
};

TEST_F(SaveFixture, FirstStartWritesInitialDataAtOnce) {
  engine::LogCapture cap;
  auto* c = NewController();
  EXPECT_FALSE(fs::exists(file));  // nothing is read before the first access
  ::SavedData& d = c->SavedData();
  EXPECT_TRUE(d.vibrationEnabled);
  EXPECT_FALSE(d.audioEnabled);
  // The first access has already written the file; no call of SaveData was needed.
  EXPECT_EQ(Text(), kFirstStart);
  EXPECT_TRUE(cap.Contains("Loading " + folder.string() + "/save.json"));
  EXPECT_TRUE(cap.Messages(LogLevel::Error).empty());
  EXPECT_TRUE(AsideFiles().empty());
}

TEST_F(SaveFixture, ReadsKeysInFileOrderAndWritesTheSameText) {
  WriteRaw(kLevel4Coins250);
  auto* c = NewController();
  // A reference into the controller's own data: what the test changes through it is what the next
  // SaveData writes.
  auto& inv = c->SavedData().inventory;
  EXPECT_EQ(inv.GetCount(SavedDataTUType::LEVEL_IDX), 4);
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 250);
  // An absent key counts as 0, and asking for it must not add it, or the text saved next would
  // gain a third key.
  EXPECT_EQ(inv.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT), 0);
  c->SaveData();
  EXPECT_EQ(Text(), kLevel4Coins250);
  // a new key goes after the ones read back
  inv.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, int64_t{1} << 40);
  // The new count is 2^40 = 1099511627776, beyond 32 bits, so it also shows that counts keep their
  // full width on the way to the file.
  c->SaveData();
  EXPECT_EQ(Text(),
            R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""},{"type":10,"id":""}],"values":[4,250,1099511627776]},"vibrationEnabled":false,"audioEnabled":true})");
}

TEST_F(SaveFixture, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  // Both switches end up true for different reasons: audio is read from the file, vibration is
  // absent and keeps its default. The missing inventory reads as an empty one.
  WriteRaw(R"({"audioEnabled":true,"future":{"x":1}})");
  auto* c = NewController();
  EXPECT_TRUE(c->SavedData().vibrationEnabled);
  EXPECT_TRUE(c->SavedData().audioEnabled);
  EXPECT_EQ(c->SavedData().inventory.Count(), 0u);
  EXPECT_TRUE(AsideFiles().empty());
}

// Every unreadable file is kept aside, byte for byte, before initial data are written, and the
// log says where.
TEST_F(SaveFixture, UnreadableFilesAreKeptAsideBeforeInitialData) {
  struct Case {
    const char* name;
    std::string text;
    std::string logged;  // part of the error naming the fault
  };
  // The first 40 characters end just after the empty id of the first key, with its object and the
  // lists around it still open. The error points at column 40, the last character there is.
  const std::string torn = std::string(kLevel4Coins250).substr(0, 40);
  // The expected columns can be counted. The second "inventory" begins at column 58, after a first
  // member that ends with the comma at 57. In the deep nest {"x": takes 5 columns and the outer
  // object is level 1, so the 256th bracket, at 5 + 256 = 261, would open level 257. The type
  // 4294967307 is 2^32 + 11: cut to 32 bits it would pass for the level key 11.
  const Case cases[] = {
      {"two keys and one value", R"({"inventory":{"keys":[{"type":11,"id":""},{"type":0,"id":""}],"values":[4]}})",
       "there are 2 keys and 1 values after deserialization. Make sure that both key and value types are "
       "serializable."},
      {"a repeated key", R"({"inventory":{"keys":[{"type":0,"id":""},{"type":0,"id":""}],"values":[1,2]}})",
       "already in the dictionary"},
      {"torn mid-write", torn, "line 1, column 40: malformed JSON"},
      {"not an object", "[]", "expected an object"},
      {"a count that is not a number", R"({"inventory":{"keys":[{"type":0,"id":""}],"values":["x"]}})",
       "expected a whole number"},
      // what would otherwise change the player's progress without a word
      {"a second inventory", R"({"inventory":{"keys":[{"type":11,"id":""}],"values":[5]},"inventory":{"keys":[],"values":[]}})",
       "line 1, column 58: the member \"inventory\" appears twice in one object"},
      {"an item type beyond 32 bits", R"({"inventory":{"keys":[{"type":4294967307,"id":""}],"values":[5]}})",
       "number out of range"},
      {"a level key with a null id", R"({"inventory":{"keys":[{"type":11,"id":null}],"values":[5]}})",
       "the category 11 holds one item"},
      {"a level key without an id", R"({"inventory":{"keys":[{"type":11}],"values":[5]}})",
       "needs both \"type\" and \"id\""},
      // a reader that recursed down this nest would run out of stack at every start
      {"nested too deep, then a member", "{\"x\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"audioEnabled\":true}",
       "line 1, column 261: nested deeper than 256 levels"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Clears what the previous case left, so that the count of one below belongs to this case
    // alone.
    for (auto& p : AsideFiles()) fs::remove(p);
    WriteRaw(k.text);
    engine::LogCapture cap;
    auto* c = NewController();
    // This first access does all the work under test: it tries the file, moves it aside and writes
    // the initial data that the next lines inspect.
    EXPECT_EQ(c->SavedData().inventory.Count(), 0u);
    EXPECT_EQ(Text(), kFirstStart);
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(engine::ReadFile(aside[0]).value_or(""), k.text);
    auto errors = cap.Messages(LogLevel::Error);
    // Exactly two errors in a fixed order: the first names the fault, the second tells where the
    // file went.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(k.logged), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "The save file " + file.string() + " cannot be read; it was kept as " + aside[0].string() +
                             " and initial data replace it");
    world.DestroyImmediate(&c->gameObject());
  }
}

// What stands in the save file's place but is no file: never waited on, never read without end,
// kept aside like any unreadable file.
TEST_F(SaveFixture, SpecialFilesAreUnreadableAndKeptAside) {
  // The entry is made by a function and not in advance, because all cases use the same path and
  // only one can stand there at a time.
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* logged;
  };
  // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so a loader
  // that did not check the kind of file first would hang the test. The last case creates an empty
  // file, then stretches it to one byte over the limit.
  const Case cases[] = {
      {"a pipe with no writer", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
      {"a link to an endless device", [&] { fs::create_symlink("/dev/zero", file); }, "is not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, "is not a regular file"},
      {"a file far larger than a save", [&] { std::ofstream(file) << ""; fs::resize_file(file, engine::kMaxDataFileBytes + 1); },
       "is larger than"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // An aside entry may be a file, a pipe, a link or a folder. For a link, remove_all deletes the
    // link itself and leaves its target alone.
    for (auto& p : AsideFiles()) fs::remove_all(p);
    // The previous case ended with initial data written here, and neither a pipe nor a link can be
    // created over an existing name. On the first pass there is nothing to remove, which is no
    // error.
    fs::remove(file);
    k.make();
    engine::LogCapture cap;
    auto* c = NewController();
    EXPECT_EQ(c->SavedData().inventory.Count(), 0u);
    EXPECT_EQ(Text(), kFirstStart);
    EXPECT_EQ(AsideFiles().size(), 1u);
    auto errors = cap.Messages(LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(k.logged), std::string::npos) << errors[0];
    world.DestroyImmediate(&c->gameObject());
  }
}

// An unreadable file that cannot be moved aside (here: its aside name would be too long) is the
// player's only copy: no save goes over it, and the program knows its data are unsaved.
TEST_F(SaveFixture, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  // The name has 245 + 5 = 250 characters. Common file systems allow 255 bytes, so the file itself
  // fits, and so does a temporary name ending in .tmp at 254. Adding ".unreadable-" alone makes
  // 262, and the move fails.
  const std::string name = std::string(245, 's') + ".json";
  const fs::path path = folder / name;
  ASSERT_TRUE(engine::WriteFileAtomic(path, "{\"inventory\":"));
  engine::LogCapture cap;
  auto* c = world.CreateGameObject("Saved")->AddComponent<SavedDataController>();
  c->SetDataPath(name);
  // The load fails inside this access, yet the controller still hands out usable data, and the
  // reward of 10 lives only in memory from here on.
  c->SavedData().inventory.AddReward(SavedDataTUType::CURRENCY, 10);
  c->SaveData();
  c->SaveData();
  EXPECT_EQ(engine::ReadFile(path).value_or(""), "{\"inventory\":");
  auto errors = cap.Messages(LogLevel::Error);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                          [](const std::string& e) { return e.find("cannot be read and cannot be moved aside") != e.npos; }),
            1)
      << "said once, not at every save";
  auto unsaved = engine::UnsavedFiles::Of(world);
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved[0].path, path.string());
  // once the file is out of the way, the next save writes the data kept in memory
  fs::remove(path);
  c->SaveData();
  // The 10 was added before the refused saves, so finding it in the file shows that they dropped
  // nothing. A successful save also takes the path off the list of unsaved files.
  EXPECT_NE(engine::ReadFile(path).value_or("").find("\"values\":[10]"), std::string::npos);
  EXPECT_TRUE(engine::UnsavedFiles::Of(world).empty());
}

TEST_F(SaveFixture, AFailedOrInterruptedWriteLeavesThePreviousFile) {
  WriteRaw(kLevel4Coins250);
  // a crash during an earlier save left its half-written temporary file behind
  { std::ofstream(folder / "save.json.tmp") << "{\"inventory\":{\"ke"; }
  auto* c = NewController();
  EXPECT_EQ(c->SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 4);

  // the temporary file cannot be created: the save fails, the old file stays whole
  fs::remove(folder / "save.json.tmp");
  // A folder in the place of the temporary file makes its creation fail whatever rights the user
  // running the tests has, which taking away permissions would not.
  fs::create_directory(folder / "save.json.tmp");
  c->SavedData().inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
  engine::LogCapture cap;
  c->SaveData();
  EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 1u);
  EXPECT_EQ(Text(), kLevel4Coins250);
  EXPECT_EQ(c->SavedData().inventory.GetCount(SavedDataTUType::LEVEL_IDX), 5);  // kept in memory

  EXPECT_EQ(engine::UnsavedFiles::Of(world).size(), 1u);
  c->SaveData();
  // One capture spans both failed saves, so the total has to stay at 1 after the second.
  EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 1u) << "a failure that lasts is logged once";

  // the next save tries again
  fs::remove(folder / "save.json.tmp");
  c->SaveData();
  // The level is 4 from the file plus the 1 added while saving was impossible; the coins are
  // untouched.
  EXPECT_NE(Text().find("\"values\":[5,250]"), std::string::npos) << Text();
  EXPECT_TRUE(engine::UnsavedFiles::Of(world).empty());
}

TEST_F(SaveFixture, ResetDataRaisesTheEventOnceAndLeavesAFirstStartFile) {
  WriteRaw(kLevel4Coins250);
  auto* c = NewController();
  int raised = 0;
  c->onStoredPlayerDataUpdated.AddListener([&] { ++raised; });
  // Added after the counting listener. Its exception must be logged by its message and must not
  // stop the reset from writing the file.
  c->onStoredPlayerDataUpdated.AddListener([] { throw std::runtime_error("listener failed"); });
  engine::LogCapture cap;
  // Nothing has accessed SavedData yet, so the reset also has to work on a controller that has not
  // loaded its file.
  c->ResetData();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(cap.Messages(LogLevel::Error), std::vector<std::string>{"listener failed"});  // and the save went on
  EXPECT_EQ(Text(), kFirstStart);
}

TEST_F(SaveFixture, PathsStayInsideTheDataFolder) {
  using Nerak::Toolkit::PersitantDataUtils;
  EXPECT_EQ(PersitantDataUtils::GetFullPersitantPath("a/b.json"), folder.string() + "/a/b.json");
  PersitantDataUtils::RemoveData("never-written.json");  // nothing to do, nothing logged
  engine::LogCapture cap;
  // Each path is tried once for saving and once for loading, and each refusal logs one error: 3 ×
  // 2 = 6.
  for (const char* bad : {"../escape.json", "/tmp/abs.json", ""}) {
    PersitantDataUtils::SaveData(bad, ::SavedData{});
    std::optional<::SavedData> out;
    EXPECT_FALSE(PersitantDataUtils::LoadData(bad, out));
  }
  EXPECT_EQ(cap.Messages(LogLevel::Error).size(), 6u);
  EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.json"));
}

// Writes the value, reads it into a default-made one and writes that again. Comparing the two
// texts spares the types an equality operator, but a member that is never written would go
// unnoticed, so callers also compare the returned text where the exact form matters.
template <class T>
std::string RoundTrip(const T& value) {
  std::string first = engine::ToJson(value).dump();
  T back{};
  engine::ReadContext ctx;
  ctx.strict = false;
  engine::FromJson(back, engine::Json::parse(first), ctx);
  std::string second = engine::ToJson(back).dump();
  EXPECT_EQ(first, second);
  return first;
}

TEST(SavedDataTypesTest, EverySaveableTypeRoundTrips) {
  ::SavedData d;
  d.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 7);
  // In this category a missing id and the id "hat" are two separate keys, and the missing one is
  // written as null, not as an empty string.
  d.inventory.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, std::nullopt), -3);
  // The lowest 64-bit count has no positive counterpart, so code that flips the sign to print the
  // digits would overflow on it.
  d.inventory.AddReward(SavedDataTUType(SavedDataTUCategory::SKIN, "hat"), INT64_MIN);
  d.audioEnabled = true;
  EXPECT_EQ(RoundTrip(d),
            R"({"inventory":{"keys":[{"type":11,"id":""},{"type":1,"id":null},{"type":1,"id":"hat"}],"values":[7,-3,-9223372036854775808]},"vibrationEnabled":true,"audioEnabled":true})");
  RoundTrip(d.inventory);
  EXPECT_EQ(RoundTrip(SavedDataTUType(SavedDataTUCategory::SKIN, std::nullopt)), R"({"type":1,"id":null})");
  EXPECT_EQ(RoundTrip(SavedDataTU(SavedDataTUCategory::CURRENCY, "", 25)), R"({"type":{"type":0,"id":""},"count":25})");
  SavedDataTUList list;
  list.content = {SavedDataTU(SavedDataTUType::CURRENCY, 5), SavedDataTU(SavedDataTUType::LEVEL_IDX, 1)};
  RoundTrip(list);
}

TEST(SavedDataTypesTest, StaticKeysAndUnitConstructors) {
  EXPECT_EQ(SavedDataTUType::LEVEL_IDX.type, SavedDataTUCategory::PLAYER_LEVEL);
  // These numbers are what the save file stores as "type"; renumbering the enumeration would give
  // the keys in existing files another meaning.
  EXPECT_EQ(static_cast<int32_t>(SavedDataTUType::LEVEL_IDX.type), 11);
  EXPECT_EQ(static_cast<int32_t>(SavedDataTUType::BEST_SCORE_DEFAULT.type), 10);
  EXPECT_EQ(SavedDataTUType::CURRENCY.id, std::optional<std::string>(""));
  SavedDataTU a(SavedDataTUCategory::CURRENCY, "", 30);
  EXPECT_TRUE(a.type == SavedDataTUType::CURRENCY);
  SavedDataInventory inv;
  inv.AddReward(SavedDataTUType::CURRENCY, 25);
  // 25 does not cover a cost of 30, and a refusal must take nothing: only then does adding 5 make
  // exactly 30, which the second attempt pays down to 0.
  EXPECT_FALSE(inv.PayCost(a));
  inv.AddReward(SavedDataTU(SavedDataTUType::CURRENCY, 5));
  EXPECT_TRUE(inv.PayCost(a));
  EXPECT_EQ(inv.GetCount(SavedDataTUType::CURRENCY), 0);
  // Paying the whole amount leaves the key in place with count 0; it is not removed.
  EXPECT_TRUE(inv.ContainsKey(SavedDataTUType::CURRENCY));
}

}  // namespace
