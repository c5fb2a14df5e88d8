// Game definitions: defaults when loaded from content, the level lookup and the definitions lookup
// of CoreBehaviour components.
#include <gtest/gtest.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/GameDefs.h"
#include "game/suspects/ClueDef.h"
#include "game/track/Chaikin.h"
#include "toolkit/services/PoolsManager.h"

namespace {

// Builds a definition in memory with one level record per given count. Each record's sectionCount
// holds its own position in the list, so the counts {3, 2} give records marked 0 and 1, and a test
// can read off which one GetLevel returned. An empty list leaves a progression without records,
// which is a different case from having no progression at all.
std::shared_ptr<CoreDef> CoreWithLevels(std::vector<int32_t> counts) {
  auto prog = std::make_shared<ProgressionDef>();
  for (int32_t c : counts) {
    LevelDef l;
    l.levelCount = c;
    // The size is read before the push, so it equals the index this record is about to take: 0 for
    // the first, 1 for the second.
    l.sectionCount = static_cast<int32_t>(prog->levels.size());  // tells the records apart
    prog->levels.push_back(l);
  }
  auto def = std::make_shared<CoreDef>();
  def->SetProgression(prog);
  return def;
}

// Reads the text into a default record and returns the message of the authoring error, or an empty
// string when the read succeeds. The file name only labels the context and reappears as the prefix
// of the expected messages. Other kinds of exception are not caught here and fail the calling
// test.
template <class T>
std::string ReadError(const std::string& text) {
  T record{};
  engine::ReadContext ctx;
  ctx.file = "defs/x.json";
  try {
    engine::FromJson(record, engine::Json::parse(text), ctx);
  } catch (const engine::AuthoringError& e) {
    return e.what();
  }
  return "";
}

// Counts that drive loops and allocations: their limit is accepted, one beyond it is an error
// naming the field, as the checker and every loader see it.
TEST(GameDefs, AuthoredCountsHaveLimits) {
  using Preload = Nerak::Toolkit::Pooling::PreloadTemplate;
  // Both fields stand exactly at their upper limit, so the bounds are inclusive.
  EXPECT_EQ(ReadError<LevelDef>(R"({"sectionCount": 500, "suspectsCount": 64})"), "");
  EXPECT_EQ(ReadError<LevelDef>(R"({"sectionCount": 501})"),
            "defs/x.json: sectionCount: 501 is out of bounds; it must be from 0 to 500");
  EXPECT_EQ(ReadError<LevelDef>(R"({"sectionCount": -1})"),
            "defs/x.json: sectionCount: -1 is out of bounds; it must be from 0 to 500");
  // The limit applies to the fraction as written: cut down to a whole number first, 64.5 would
  // become 64 and pass.
  EXPECT_EQ(ReadError<LevelDef>(R"({"suspectsCount": 64.5})"),
            "defs/x.json: suspectsCount: 64.5 is out of bounds; it must be from 0 to 64");
  EXPECT_EQ(ReadError<Chaikin::Def>(R"({"iterations": 10})"), "");
  EXPECT_EQ(ReadError<Chaikin::Def>(R"({"iterations": 11})"),
            "defs/x.json: iterations: 11 is out of bounds; it must be from 0 to 10");
  EXPECT_EQ(ReadError<Preload>(R"({"preloadCount": 10000})"), "");
  EXPECT_EQ(ReadError<Preload>(R"({"preloadCount": 10001})"),
            "defs/x.json: preloadCount: 10001 is out of bounds; it must be from 0 to 10000");
}

TEST(GameDefs, AbsentFieldsTakeTheirDefaults) {
  engine::Content content(std::filesystem::path(CD_SOURCE_DIR) / "tests/game/data");
  auto def = content.LoadAsset<CoreDef>("defs/bare_core.json");
  EXPECT_FLOAT_EQ(def->sectionEndingDuration, 0.5f);
  EXPECT_FLOAT_EQ(def->sectionTransitionDuration, 1.f);
  EXPECT_FLOAT_EQ(def->maxReviveDuration, 5.f);
  EXPECT_EQ(def->minimumInnocentClueCount, 3);
  EXPECT_EQ(def->maximumInnocentClueCount, 7);
  EXPECT_EQ(def->clueCountForGuitly, 5);
  EXPECT_EQ(def->triesToHaveUniqueCharacter, 5);
  EXPECT_EQ(def->currencies.currencyMultiplier, 0);
  EXPECT_FALSE(def->showHumanHand);
  EXPECT_FLOAT_EQ(def->delayGameOverAlternateDescriptions, 0.66f);
  EXPECT_FLOAT_EQ(def->player.speedRatioOnEndGame, 0.75f);
  EXPECT_FLOAT_EQ(def->player.rotationTime, 0.2f);
  EXPECT_FLOAT_EQ(def->player.maxLateralDelta, 2.5f);
  EXPECT_TRUE(def->player.stopOnRelease);
  EXPECT_TRUE(def->player.template_.empty());
  EXPECT_EQ(def->clueDef, nullptr);

  const ProgressionDef& p = def->GetProgression();
  EXPECT_TRUE(p.replaySameLevelsAfterGameOver);
  EXPECT_FALSE(p.removePreviousSectionsForNextGame);
  EXPECT_EQ(p.insertTurnsEveryXSections, 3);
  EXPECT_EQ(p.sectionDirs.size(), 1u);
  // A fatal check, because the lines after it index records 0 and 1; the test must stop here if
  // they are not there.
  ASSERT_EQ(p.levels.size(), 2u);
  EXPECT_EQ(p.levels[0].levelCount, 0);
  EXPECT_FLOAT_EQ(p.levels[0].percentOfPickupsForPerfect, 80.f);
  EXPECT_FLOAT_EQ(p.levels[0].suspectsCount, 4.f);
  ASSERT_EQ(p.levels[1].randomDiffPool.size(), 1u);
  EXPECT_EQ(p.levels[1].randomDiffPool[0].element, 4);
  EXPECT_EQ(p.levels[1].randomDiffPool[0].weight, 1);

  ClueDef::DescriptionList category;
  EXPECT_EQ(category.name, "category");
  EXPECT_FALSE(category.isMandatory);
  EXPECT_TRUE(category.countAsClue);
}

// With counts {3, 2} the first record governs indices 0 to 2 and the second governs 3 and 4. Index
// 5 is the first one past the total of 5.
TEST(GameDefs, GetLevelWalksTheLevelCounts) {
  struct Case {
    std::vector<int32_t> counts;
    int64_t index;
    int32_t record;
  };
  const Case cases[] = {
      {{3, 2}, 0, 0}, {{3, 2}, 2, 0}, {{3, 2}, 3, 1}, {{3, 2}, 4, 1}, {{3, 2}, 5, 1},
      {{3, 2}, 1'000'000'000'000, 1},  // past the total: the last record, no looping
      {{3, 2}, -1, 0},                 // negative: the first record
      {{0, 2}, 0, 1},                  // a record of count 0 governs nothing...
      {{0}, 0, 0}, {{0}, 9, 0},        // ...unless it is the last one
      {{2'000'000'000, 2'000'000'000, 1}, 4'000'000'000, 2},  // sums beyond 32 bits
  };
  for (const Case& c : cases) {
    auto def = CoreWithLevels(c.counts);
    EXPECT_EQ(def->GetLevel(c.index).sectionCount, c.record) << "index " << c.index;
  }
  // An empty list of records and a definition that was never given a progression both end in an
  // authoring error, as there is no last record to fall back on.
  EXPECT_THROW(CoreWithLevels({})->GetLevel(0), engine::AuthoringError);
  EXPECT_THROW(CoreDef().GetLevel(0), engine::AuthoringError);
}

// Adds nothing of its own; it gives the test a concrete component through which to call CoreDef().
struct NeedsDefs : CoreBehaviour {};

TEST(GameDefs, CoreBehaviourFindsTheNearestProviderOnceAndFailsOutsideAny) {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  auto outer = std::make_shared<CoreDef>();
  auto inner = std::make_shared<CoreDef>();
  auto* root = world.CreateGameObject("Root");
  root->AddComponent<CoreDefProvider>()->coreDef = outer;
  auto* mid = world.CreateGameObject("Mid", &root->transform());
  mid->AddComponent<CoreDefProvider>()->coreDef = inner;
  auto* leaf = world.CreateGameObject("Leaf", &mid->transform());
  auto* user = leaf->AddComponent<NeedsDefs>();
  // Both providers stand above the leaf. The check compares addresses, because the two definitions
  // are both default-made and their contents could not tell them apart.
  EXPECT_EQ(&user->CoreDef(), inner.get());

  // served from the cache after the provider is gone
  leaf->transform().SetParent(nullptr);
  // The leaf has no parent by now, so a fresh search would reach neither provider and end in the
  // error tested below; only a remembered result can still answer. The local shared pointer keeps
  // the inner definition alive, so comparing addresses stays valid.
  world.DestroyImmediate(mid);
  EXPECT_EQ(&user->CoreDef(), inner.get());

  auto* lonely = world.CreateGameObject("Lonely")->AddComponent<NeedsDefs>();
  try {
    lonely->CoreDef();
    // FAIL returns from the test and does not throw, so the handler below runs only if the lookup
    // itself raised the error.
    FAIL() << "expected an error";
  } catch (const engine::AuthoringError& e) {
    EXPECT_STREQ(e.what(),
                 "Object Lonely is a CoreBehaviour but not a child of a CoreDefProvider and cannot get a CoreDef reference");
  }
}

}  // namespace
