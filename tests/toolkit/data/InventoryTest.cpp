// Item-type keys, counts, rewards and costs of the inventory.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "toolkit/data/Inventory.h"
#include "toolkit/data/TUTypeStrId.h"

using namespace Nerak::Toolkit::Inventory;

namespace {

// Checks how keys made of an item type and an optional string id compare, and how an inventory
// addressed by such keys keeps counts, adds rewards and pays costs. Equality and hash come first
// because the inventory has to find one entry from keys that were built separately. Each test
// fills its own inventory and reads it back through GetCount, so no state passes between tests.
enum class Cat : int32_t { Coins = 0, Gems = 3 };
using Key = TUTypeStrId<Cat>;
using Unit = TransactionUnit<Key>;

// Its Coins has the same number as the one in Cat, so a comparison between the two key types can
// differ only by kind, not by value or id.
enum class OtherCat : int32_t { Coins = 0 };

TEST(TUTypeStrIdTest, EqualityByValueWithAbsentIdDistinctFromEmpty) {
  Key a{Cat::Coins, ""}, b{Cat::Coins, ""}, absent{Cat::Coins, std::nullopt}, absent2{Cat::Coins, std::nullopt};
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_FALSE(a == absent);
  EXPECT_TRUE(a != absent);
  EXPECT_TRUE(absent == absent2);
  EXPECT_FALSE((Key{Cat::Coins, "x"} == Key{Cat::Coins, "X"}));  // ordinal
  EXPECT_FALSE((Key{Cat::Coins, ""} == Key{Cat::Gems, ""}));

  // the object forms: none and keys of another kind are never equal
  TUTypeStrId<OtherCat> other{OtherCat::Coins, ""};
  // The casts pick the form taking a base pointer, where null and a key of another enum have to
  // give false instead of being read as a Key.
  EXPECT_FALSE(a.Equals(static_cast<const TUTypeStrIdBase*>(nullptr)));
  EXPECT_FALSE(a.Equals(static_cast<const TUTypeStrIdBase*>(&other)));
  EXPECT_TRUE(a.Equals(static_cast<const TUTypeStrIdBase*>(&b)));
  EXPECT_TRUE(Key::Same(nullptr, nullptr));
  EXPECT_FALSE(Key::Same(&a, nullptr));
  EXPECT_TRUE(Key::Same(&a, &b));

  Inventory<Key> inv;
  inv.AddReward(a, 1);
  EXPECT_EQ(inv.GetCount(b), 1);       // a key built separately finds the same entry
  EXPECT_EQ(inv.GetCount(absent), 0);  // ...but the absent id is another key
}

TEST(InventoryTest, GetCountNeverCreatesAndRewardsAccumulateBelowZero) {
  Inventory<Key> inv;
  Key coins{Cat::Coins, ""};
  EXPECT_EQ(inv.GetCount(coins), 0);
  EXPECT_EQ(inv.Count(), 0u);
  inv.AddReward(coins, 5);
  inv.AddReward(Unit(coins, 5));
  EXPECT_EQ(inv.GetCount(coins), 10);
  inv.AddReward(coins, -20);
  EXPECT_EQ(inv.GetCount(coins), -10);

  TransactionUnitList<Unit> list;
  // Red gems appear twice and add up to 2 + 1 = 3, while the 10 coins bring the count from -10 to
  // 0.
  list.content = {Unit(Key{Cat::Gems, "red"}, 2), Unit(coins, 10), Unit(Key{Cat::Gems, "red"}, 1)};
  inv.AddRewards(list);
  EXPECT_EQ(inv.GetCount(coins), 0);
  EXPECT_EQ(inv.GetCount(Key{Cat::Gems, "red"}), 3);
  // The coins entry stays although its count is back at zero.
  ASSERT_EQ(inv.Count(), 2u);
  EXPECT_TRUE(inv.Entries()[0].first == coins);  // first-added order
}

TEST(InventoryTest, CountsWrapLikeTwosComplement) {
  Inventory<Key> inv;
  Key coins{Cat::Coins, ""};
  inv.SetCount(coins, std::numeric_limits<int64_t>::max());
  inv.AddReward(coins, 1);
  EXPECT_EQ(inv.GetCount(coins), std::numeric_limits<int64_t>::min());
  // The count and the cost are both the lowest 64-bit value, so the cost is just covered and the
  // subtraction leaves 0.
  EXPECT_TRUE(inv.PayCost(Unit(coins, std::numeric_limits<int64_t>::min())));
  EXPECT_EQ(inv.GetCount(coins), 0);
}

TEST(InventoryTest, HasCostAndPayCost) {
  Key coins{Cat::Coins, ""};
  struct Case {
    const char* name;
    bool stored;
    int64_t have;
    int64_t cost;
    bool hasCost;
    bool paid;
    int64_t after;
  };
  // In the last row -5 is below -3, so even a negative cost is refused and the count stays -5.
  const Case cases[] = {
      {"zero cost on an empty inventory", false, 0, 0, true, true, 0},
      {"no entry", false, 0, 1, false, false, 0},
      {"not enough", true, 25, 30, false, false, 25},
      {"exactly enough", true, 30, 30, true, true, 0},
      {"more than enough", true, 40, 30, true, true, 10},
      {"negative cost on a negative count", true, -5, -3, false, false, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Inventory<Key> inv;
    if (c.stored) inv.SetCount(coins, c.have);
    EXPECT_EQ(inv.HasCost(Unit(coins, c.cost)), c.hasCost);
    EXPECT_EQ(inv.PayCost(Unit(coins, c.cost)), c.paid);
    EXPECT_EQ(inv.GetCount(coins), c.after);
    EXPECT_EQ(inv.ContainsKey(coins), c.stored);  // paying never creates or removes an entry
  }
}

}  // namespace
