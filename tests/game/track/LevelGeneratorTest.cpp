// Level generation: framing, forced levels, turn bag, difficulty pools and refills, the exact
// draws it makes, and its authoring errors.
#include <gtest/gtest.h>

#include "PoolHelpers.h"

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/core/GameDefs.h"
#include "game/track/LevelGenerator.h"
#include "game/track/RandomExtensions.h"
#include "game/track/Section.h"

using Nerak::Toolkit::RandomExtensions;

namespace {

// The digit in a drawn section's name is the difficulty the tests count on: A1 and B1 share
// difficulty 1, while C2 and D3 stand alone in 2 and 3. Renaming a template or changing its
// difficulty breaks the expected lists below.
engine::TemplateRef<Section> T(const std::string& name) {
  return engine::TemplateRef<Section>("templates/sections/" + name + ".json");
}


// Tests edit prog and level, then call Generate, which installs both before it generates. Without
// further edits a level has four positions, no frame and no turns, and draws from difficulty 1, so
// its sections come from A1 and B1.
struct LevelGen : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>(),
                      std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/game/data")};
  // Declared after world so that it is built on a finished world and destroyed before it.
  engine::World::Scope scope{world};
  std::shared_ptr<ProgressionDef> prog = std::make_shared<ProgressionDef>();
  std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
  LevelDef level;

  LevelGen() {
    level.levelCount = 1;
    level.sectionCount = 4;
    level.randomDiffPool = Pool({{1, 1}});
    prog->sections = {T("A1"), T("B1"), T("C2"), T("D3")};
  }
  // Copies level into the progression again on every call, so an edit made between two calls takes
  // effect in the second. The progression then holds just this one level, which is why idx stays
  // at 0.
  std::vector<Section*> Generate(engine::Random& g, const std::vector<Section*>* force = nullptr,
                                 const std::vector<Section*>* avoid = nullptr, int64_t idx = 0) {
    prog->levels = {level};
    def->SetProgression(prog);
    return LevelGenerator::GenerateLevel(*def, idx, g, force, avoid);
  }
  static std::vector<std::string> Names(const std::vector<Section*>& v) {
    std::vector<std::string> out;
    for (Section* s : v) out.push_back(s ? s->gameObject().name : "null");
    return out;
  }
  Section* S(const std::string& n) { return T(n).get(); }
};

// The twin shares g's seed and is never advanced, so their equality after a run shows that a
// forced level costs no draw.
TEST_F(LevelGen, ForcedListReplacesTheDrawnMiddleWithoutDrawing) {
  prog->initialSection = T("Init");
  prog->finalSection = T("Final");
  engine::Random g(1), twin(1);
  std::vector<Section*> force{S("C2"), S("A1")};
  EXPECT_EQ(Names(Generate(g, &force)), (std::vector<std::string>{"Init", "C2", "A1", "Final"}));
  EXPECT_EQ(g, twin);

  level.forcedSections = {T("D3"), T("B1")};
  // Nine sections are asked for but four come out: the forced list plus the frame sets the length,
  // not sectionCount.
  level.sectionCount = 9;
  EXPECT_EQ(Names(Generate(g)), (std::vector<std::string>{"Init", "D3", "B1", "Final"}));
  EXPECT_EQ(g, twin);
  std::vector<Section*> empty;
  EXPECT_EQ(Names(Generate(g, &empty)), (std::vector<std::string>{"Init", "D3", "B1", "Final"}));  // empty = none
}

// With ten sections, Init takes position 0 and Final position 9, and turns fall at the multiples
// of three between them, 3 and 6. The bag holds two turns and is drawn without replacement, so the
// two must differ whatever the seed.
TEST_F(LevelGen, TurnsFallAtThePeriodAndRepeatOnlyAfterTheBagEmpties) {
  prog->initialSection = T("Init");
  prog->finalSection = T("Final");
  prog->sectionTurns = {T("T1"), T("T2")};
  level.sectionCount = 10;
  level.randomDiffPool = Pool({{1, 1}, {2, 1}, {3, 1}});
  for (int32_t seed = 0; seed < 20; ++seed) {
    engine::Random g(seed);
    auto names = Names(Generate(g));
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "Init");
    EXPECT_EQ(names.back(), "Final");
    for (size_t i = 1; i < 9; ++i) EXPECT_EQ(names[i][0] == 'T', i == 3 || i == 6) << seed << " at " << i;
    EXPECT_NE(names[3], names[6]);
  }
  // without an initial section the level opens with a turn
  prog->initialSection = {};
  engine::Random g(4);
  EXPECT_EQ(Names(Generate(g))[0][0], 'T');

  // The frame uses up both positions, so neither a turn nor a drawn section fits in.
  level.sectionCount = 2;
  prog->initialSection = T("Init");
  EXPECT_EQ(Names(Generate(g)), (std::vector<std::string>{"Init", "Final"}));
}

// Replays the algorithm by hand on a twin generator, then compares the sections and the final
// generator state. An extra, missing or reordered draw would change the level a seed gives, and
// shows up here.
TEST_F(LevelGen, DrawsExactlyTheDifficultyThenTheSectionInThisOrder) {
  // no frame; positions 0 and 3 are turns, 1 and 2 are drawn from difficulty 1 or 2
  prog->sectionTurns = {T("T1"), T("T2")};
  level.randomDiffPool = Pool({{1, 2}, {2, 1}});
  for (int32_t seed : {11, 12, 13, 14}) {
    engine::Random g(seed), twin(seed);
    auto got = Names(Generate(g));
    std::vector<std::string> turns{"T1", "T2"};
    std::vector<std::string> pool{"A1", "B1", "C2", "D3"};
    std::vector<std::string> expected;
    auto turn = [&] {
      int32_t i = RandomExtensions::ListIndex(twin, turns);
      expected.push_back(turns[static_cast<size_t>(i)]);
      turns.erase(turns.begin() + i);
    };
    auto draw = [&] {
      int32_t r = twin.Next(0, 4);  // weights 2 + 1, draw in [0, 3]
      // Difficulty 1 takes 0, 1 and 2, one value more than its weight of 2, because the pool walk
      // also gives r = 0 to the first positive element. Difficulty 2 is left with 3 alone.
      char diff = r <= 2 ? '1' : '2';
      std::vector<std::string> cand;
      for (auto& s : pool)
        if (s[1] == diff) cand.push_back(s);
      // Happens when both draws give difficulty 2: the first removes C2 and the second finds
      // nothing left.
      if (cand.empty()) {  // the difficulty runs out: all of its sections come back
        for (std::string s : {"A1", "B1", "C2", "D3"})
          if (s[1] == diff) cand.push_back(s);
        // Refilled sections go to the end of the pool. Their order matters, because the pick below
        // is an index into the candidates in pool order.
        pool.insert(pool.end(), cand.begin(), cand.end());
      }
      std::string pick = cand[static_cast<size_t>(RandomExtensions::ListIndex(twin, cand))];
      expected.push_back(pick);
      pool.erase(std::find(pool.begin(), pool.end(), pick));
    };
    turn();
    draw();
    draw();
    turn();
    EXPECT_EQ(got, expected) << seed;
    EXPECT_EQ(g, twin) << seed;
  }
}

// Three picks from two sections: A1 and B1 come first in either order, and the third pick needs a
// refill. The refill is logged once and not as a warning.
TEST_F(LevelGen, ADifficultyRunsOutBeforeItsSectionsRepeat) {
  level.sectionCount = 3;
  engine::LogCapture cap;
  engine::Random g(8);
  auto names = Names(Generate(g));
  ASSERT_EQ(names.size(), 3u);
  EXPECT_NE(names[0], names[1]);
  for (auto& n : names) EXPECT_TRUE(n == "A1" || n == "B1") << n;
  EXPECT_EQ(cap.Count("No more section with diff 1"), 1u);
  EXPECT_TRUE(cap.Messages(engine::LogLevel::Warning).empty());
}

// With A1 kept out, B1 is the sole section of difficulty 1. The second position finds that
// difficulty empty, and the refill ignores the avoid list, so B1 can even follow itself.
TEST_F(LevelGen, AvoidedSectionsOnlyShapeTheFirstUseOfADifficulty) {
  level.sectionCount = 2;
  std::vector<Section*> avoid{S("A1")};
  for (int32_t seed = 0; seed < 10; ++seed) {
    engine::Random g(seed);
    auto names = Names(Generate(g, nullptr, &avoid));
    EXPECT_EQ(names[0], "B1");  // A1 kept out...
    EXPECT_TRUE(names[1] == "A1" || names[1] == "B1");  // ...until difficulty 1 is refilled
  }
}

TEST_F(LevelGen, AMissingDifficultyWarnsAndUsesAnySection) {
  level.sectionCount = 1;
  level.randomDiffPool = Pool({{7, 1}});
  engine::LogCapture cap;
  engine::Random g(2);
  auto names = Generate(g, nullptr, nullptr, 0);
  ASSERT_EQ(names.size(), 1u);
  // Whichever section the fallback picks is accepted, so the check is just that it belongs to the
  // progression.
  EXPECT_NE(std::find(prog->sections.begin(), prog->sections.end(), T(names[0]->gameObject().name)), prog->sections.end());
  EXPECT_TRUE(cap.Contains("No more section with diff 7"));
  EXPECT_TRUE(cap.Contains("No section with difficulty 7 found, referenced in level 0. Will use random other difficulty"));
}

// Difficulties 2 and 3 have one section each, so the result does not depend on the seed, and each
// repeat of C2 or D3 needs a refill.
TEST_F(LevelGen, OddPositionsUseTheAlternativePoolOnlyWhenItIsNotEmpty) {
  level.sectionCount = 4;
  level.randomDiffPool = Pool({{2, 1}});
  level.randomDiffPoolAlt = Pool({{3, 1}});
  engine::Random g(3);
  EXPECT_EQ(Names(Generate(g)), (std::vector<std::string>{"C2", "D3", "C2", "D3"}));
  level.randomDiffPoolAlt.clear();
  EXPECT_EQ(Names(Generate(g)), (std::vector<std::string>{"C2", "C2", "C2", "C2"}));
}

// Twelve positions put turns at 0, 3, 6 and 9 and leave eight to draw. That is more than the two
// turns and four sections on hand, so the replay covers refills of both.
TEST_F(LevelGen, SameSeedSameLevel) {
  prog->sectionTurns = {T("T1"), T("T2")};
  level.sectionCount = 12;
  level.randomDiffPool = Pool({{1, 3}, {2, 2}, {3, 1}});
  engine::Random a(77), b(77);
  auto first = Names(Generate(a));
  EXPECT_EQ(first, Names(Generate(b)));
  EXPECT_EQ(a, b);
}

TEST_F(LevelGen, AuthoringErrorsStopTheGeneration) {
  engine::Random g(1);
  prog->sections.clear();
  EXPECT_THROW(Generate(g), engine::AuthoringError);  // a drawn position and no section at all
  prog->sections = {T("A1")};
  prog->sectionTurns = {T("T1")};
  // A period of zero gives no positions for the turns, so generation must stop as soon as there is
  // a middle position to decide on.
  prog->insertTurnsEveryXSections = 0;
  EXPECT_THROW(Generate(g), engine::AuthoringError);
  prog->initialSection = T("Init");
  prog->finalSection = T("Final");
  level.sectionCount = 2;
  EXPECT_EQ(Generate(g).size(), 2u);  // no position to place a turn at: nothing wrong yet
  // Two middle positions exist again, and without turns they have to be drawn from sections.
  level.sectionCount = 4;
  prog->sectionTurns.clear();
  prog->sections = {engine::TemplateRef<Section>()};
  EXPECT_THROW(Generate(g), engine::AuthoringError);  // an unset entry
}

}  // namespace
