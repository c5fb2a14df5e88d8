// Level currencies: wins, the one-time multiplication and the reset.
#include <gtest/gtest.h>

#include "game/core/CoreCurrenciesController.h"

namespace {

// Drives a bare controller, with no world or scene, and records what its two events report: the
// amount of each win and the number of multiplications. The fixture is built anew for each test,
// but not for each case of a loop inside one.
struct LevelCurrencies : ::testing::Test {
  CoreCurrenciesController cc;
  std::vector<int32_t> wins;
  int multiplied = 0;
  LevelCurrencies() {
    cc.onWinCurrencies.AddListener([this](int32_t n, engine::Transform*) { wins.push_back(n); });
    cc.onMultiplyCurrencies.AddListener([this] { ++multiplied; });
  }
};

TEST_F(LevelCurrencies, EveryWinIsAnnouncedEvenZero) {
  cc.WinCurrency(0, nullptr);
  cc.WinCurrency(-5, nullptr);
  EXPECT_EQ(wins, (std::vector<int32_t>{0, -5}));
  EXPECT_EQ(cc.CurrenciesWon, -5);
}

TEST_F(LevelCurrencies, MultiplyWinsTheDifferenceOnce) {
  struct Case {
    int32_t multiplier, won, extra, total;
  };
  // Multiplying announces the difference as a further win: 40 at 3 gives 40 × 3 - 40 = 80, at 0 it
  // takes the 40 back, and at 1 it still announces a win of 0.
  for (Case c : {Case{3, 40, 80, 120}, Case{0, 40, -40, 0}, Case{1, 40, 0, 40}}) {
    // Without this the multiplied flag of the previous case would block the next one.
    cc.Reset();
    wins.clear();
    multiplied = 0;
    cc.Setup(CoreCurrenciesDef{c.multiplier});
    cc.WinCurrency(c.won, nullptr);
    cc.MultiplyCurrencies(nullptr);
    cc.MultiplyCurrencies(nullptr);
    EXPECT_EQ(wins, (std::vector<int32_t>{c.won, c.extra})) << c.multiplier;
    EXPECT_EQ(cc.CurrenciesWon, c.total);
    EXPECT_TRUE(cc.CurrenciesMultiplied);
    EXPECT_EQ(multiplied, 1);
  }
  cc.Reset();
  EXPECT_EQ(cc.CurrenciesWon, 0);
  EXPECT_FALSE(cc.CurrenciesMultiplied);
}

TEST_F(LevelCurrencies, HugeAmountsWrapInsteadOfOverflowing) {
  cc.Setup(CoreCurrenciesDef{3});
  cc.WinCurrency(INT32_MAX, nullptr);
  cc.WinCurrency(1, nullptr);
  EXPECT_EQ(cc.CurrenciesWon, INT32_MIN);
  cc.MultiplyCurrencies(nullptr);  // 2 × INT32_MIN wraps to 0
  EXPECT_EQ(wins.back(), 0);
}

}  // namespace
