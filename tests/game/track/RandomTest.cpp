// Seeded draws: bounds, the number of draws each operation consumes, weighted pools, and replay
// from the same seed or from a restored state.
#include <gtest/gtest.h>

#include "PoolHelpers.h"

#include <cstring>

#include "engine/Content.h"
#include "game/core/GameDefs.h"
#include "game/track/RandomExtensions.h"
#include "game/track/RandomPoolUtils.h"

using Nerak::Toolkit::RandomExtensions;
using Nerak::Toolkit::RandomPoolElement;
using Nerak::Toolkit::RandomPoolUtils;

namespace {


// A generator whose next double is exactly 0.5 (its next raw output is 2^31).
engine::Random HalfwayGenerator() {
  // The saved form is sixteen bytes: the 64-bit state first, then the 64-bit increment, each
  // copied in the host's byte order.
  std::vector<uint8_t> bytes(16, 0);
  uint64_t state = (1ull << 58) | (1ull << 40), inc = 1;
  std::memcpy(bytes.data(), &state, 8);
  std::memcpy(bytes.data() + 8, &inc, 8);
  return engine::Random::RestoreState(bytes);
}

// The equal-bounds case compares the next output of g with that of an untouched twin, which would
// differ if MinMax had drawn. In the reversed range, 500 draws must reach all five values from 3
// to 7, so both ends are included.
TEST(RandomExtensionsTest, IntegerRangesAreInclusiveInEitherOrderAndEqualBoundsDoNotDraw) {
  engine::Random g(7), twin(7);
  EXPECT_EQ(RandomExtensions::MinMax(g, 5, 5), 5);
  EXPECT_EQ(g.Next(), twin.Next());  // nothing consumed
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i) {
    int32_t v = RandomExtensions::MinMax(g, 7, 3);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  for (int i = 0; i < 200; ++i) {  // the whole int range: no overflow, always in range
    // Every int32_t is in this range, so there is no bound to assert. The call itself is the test:
    // the range holds 2^32 values, a count that does not fit in 32 bits.
    int32_t v = RandomExtensions::MinMax(g, INT32_MIN, INT32_MAX);
    (void)v;
    // An exclusive upper bound of INT32_MAX + 1 would overflow here. The lower check is enough,
    // since no int32_t exceeds INT32_MAX.
    int32_t w = RandomExtensions::MinMax(g, INT32_MAX, INT32_MAX - 1);
    ASSERT_GE(w, INT32_MAX - 1);
  }
  float f = RandomExtensions::MinMax(g, 2.f, 4.f);
  EXPECT_GE(f, 2.f);
  EXPECT_LT(f, 4.f);
}

TEST(RandomExtensionsTest, BoolIsTrueFromAHalfUp) {
  engine::Random g = HalfwayGenerator();
  // The 0.5 is checked on a second generator, because reading it from g would use up the draw that
  // Bool needs.
  engine::Random probe = HalfwayGenerator();
  ASSERT_EQ(probe.NextDouble(), 0.5);
  EXPECT_TRUE(RandomExtensions::Bool(g));
}

TEST(RandomExtensionsTest, ListPicks) {
  engine::Random g(3), twin(3);
  std::vector<int> one{42};
  EXPECT_EQ(RandomExtensions::ListElem(g, one), 42);
  EXPECT_EQ(g.Next(), twin.Next());  // a single element costs no draw
  EXPECT_THROW(RandomExtensions::ListElem(g, std::vector<int>{}), engine::AuthoringError);
  std::vector<int> three{1, 2, 3};
  for (int i = 0; i < 100; ++i) {
    int32_t idx = RandomExtensions::ListIndex(g, three);
    ASSERT_GE(idx, 0);
    ASSERT_LE(idx, 2);
  }
}

// r runs from 0 to the total inclusive, so a total of 5 gives six values. The walk stops at the
// first positive element whose running sum reaches r: 10 covers 0 to 3, and 30, with a sum of 5,
// covers 4 and 5.
TEST(RandomPoolTest, WalkGivesTheFirstPositiveElementOneExtraValue) {
  auto pool = Pool({{10, 3}, {20, 0}, {30, 2}});
  EXPECT_EQ(RandomPoolUtils::getPoolMaxValue(pool), 5);
  const int32_t expected[] = {10, 10, 10, 10, 30, 30};  // r = 0 … 5; weight 0 never drawn
  for (int r = 0; r <= 5; ++r) EXPECT_EQ(RandomPoolUtils::PickFromPool(pool, r), expected[r]) << r;
  // The extra value is easiest to see with equal weights: the first element gets two of the three
  // values, not half.
  auto evens = Pool({{1, 1}, {2, 1}});
  EXPECT_EQ(RandomPoolUtils::PickFromPool(evens, 0), 1);
  EXPECT_EQ(RandomPoolUtils::PickFromPool(evens, 1), 1);
  EXPECT_EQ(RandomPoolUtils::PickFromPool(evens, 2), 2);
  // negative weights lower the total and favour earlier elements
  EXPECT_EQ(RandomPoolUtils::getPoolMaxValue(Pool({{1, 2}, {2, -1}, {3, 1}})), 2);
  // absent elements of a pool of pointers are skipped
  RandomPoolElement<int> a{5, 1};
  std::vector<const RandomPoolElement<int>*> withHoles{nullptr, &a};
  EXPECT_EQ(RandomPoolUtils::PickFromPool(withHoles, 1), 5);
}

TEST(RandomPoolTest, DrawConsumesExactlyOneDrawOverZeroToTotal) {
  auto pool = Pool({{10, 3}, {20, 0}, {30, 2}});
  for (int32_t seed : {1, 2, 3, 99}) {
    engine::Random g(seed), twin(seed);
    // The upper bound is exclusive, so 6 is the total of 5 plus one.
    int32_t r = twin.Next(0, 6);
    EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(g, pool), RandomPoolUtils::PickFromPool(pool, r));
    EXPECT_EQ(g.Next(), twin.Next());
  }
  engine::Random g(5), twin(5);
  EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(g, std::vector<DifficultyPoolElem>{}), 0);
  twin.Next(0, 1);
  EXPECT_EQ(g.Next(), twin.Next());  // the empty pool still drew once
  // The exclusive bound is the total plus one. A total of -1 makes it 0, an empty but accepted
  // range, while the -2 below makes it -1, under the lower bound, and throws. In the last case the
  // sum itself no longer fits in an int32_t.
  EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(g, Pool({{4, -1}})), 0);  // total -1: r = 0, nothing drawable
  EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(g, Pool({{4, -2}})), engine::AuthoringError);
  EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(g, Pool({{4, INT32_MAX}, {5, 1}})), engine::AuthoringError);
}

TEST(RandomReplayTest, SameSeedSameDrawsAndRestoredStateContinues) {
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7};
  auto pool = Pool({{1, 2}, {2, 5}, {3, 1}});
  // Mixes four kinds of draw on one generator, so a change in how many draws one of them uses
  // shifts the values that follow.
  auto sequence = [&](engine::Random& g) {
    std::vector<int64_t> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(RandomExtensions::MinMax(g, -10, 10));
      out.push_back(RandomExtensions::Bool(g));
      out.push_back(RandomExtensions::ListElem(g, list));
      out.push_back(RandomPoolUtils::DrawElementFromPool(g, pool));
    }
    return out;
  };
  engine::Random a(1234), b(1234);
  EXPECT_EQ(sequence(a), sequence(b));

  // Saved in mid-stream, after 50 rounds, so the restored copy has to continue from there rather
  // than start again from the seed.
  auto saved = RandomExtensions::Save(a);
  engine::Random restored = RandomExtensions::Restore(saved);
  EXPECT_EQ(sequence(restored), sequence(a));
  // Three bytes cannot hold a state, and this is reported as an invalid argument, not as an
  // authoring error.
  EXPECT_THROW(RandomExtensions::Restore(Nerak::Toolkit::RandomState({1, 2, 3})), std::invalid_argument);
}

}  // namespace
