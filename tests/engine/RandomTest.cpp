// The seeded generator: replay from a seed and from a saved state, ranges, refused states.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/Random.h"
#include "engine/World.h"

using namespace engine;

namespace {

std::vector<double> Draw(Random& r, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(r.Next());
    out.push_back(r.Next(-5, 5));
    out.push_back(r.NextDouble());
  }
  return out;
}

TEST(Random, RestoredStateReplaysTheSameDraws) {
  Random r(42);
  Draw(r, 10);
  std::vector<uint8_t> saved = r.SaveState();
  std::vector<double> first = Draw(r, 50);
  Random again = Random::RestoreState(saved);
  EXPECT_EQ(Draw(again, 50), first);
  EXPECT_TRUE(again == r);
  // and a world's global generator, seeded, replays a whole run
  World a{std::make_unique<HeadlessPlatform>(), nullptr, 7};
  World b{std::make_unique<HeadlessPlatform>(), nullptr, 7};
  EXPECT_EQ(Draw(a.random(), 20), Draw(b.random(), 20));
  Random r42(42), r43(43);
  EXPECT_NE(Draw(r42, 5), Draw(r43, 5));
}

// Saves, replays and the simulator's seeds all rest on these exact numbers: a new generator is a
// new game, not a refactoring.
TEST(Random, ASeedGivesTheSameNumbersForever) {
  Random r(7);
  std::vector<int32_t> first;
  for (int i = 0; i < 4; ++i) first.push_back(r.Next());
  EXPECT_EQ(first, (std::vector<int32_t>{24891587, 892897566, 399900213, 1892503582}));
  EXPECT_EQ(Random(-1).Next(0, 1000), 656);
}

TEST(Random, DrawsStayInTheirRanges) {
  Random r(1);
  for (int i = 0; i < 10000; ++i) {
    int32_t v = r.Next(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    ASSERT_GE(r.Next(), 0);
    ASSERT_EQ(r.Next(INT32_MIN, INT32_MAX) < INT32_MAX, true);
  }
  // an empty range gives its start and still uses one draw
  Random x(9), y(9);
  EXPECT_EQ(x.Next(5, 5), 5);
  EXPECT_EQ(x.Next(8, 2), 8);
  y.Next();
  y.Next();
  EXPECT_TRUE(x == y);
}

TEST(Random, UnreadableStatesAreRefused) {
  EXPECT_THROW(Random::RestoreState({1, 2, 3}), std::invalid_argument);
  std::vector<uint8_t> even(16, 0);  // the stream constant of a real generator is odd
  EXPECT_THROW(Random::RestoreState(even), std::invalid_argument);
}

}  // namespace
