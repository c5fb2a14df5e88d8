// Level currency counting.
#include "game/core/CoreCurrenciesController.h"

#include "engine/Math.h"

// Keeps the level's coin total; plain wins and the one-time multiplier both go through
// WinCurrency, so listeners hear of each gain.
void CoreCurrenciesController::Reset() {
  CurrenciesMultiplied = false;
  CurrenciesWon = 0;
}

void CoreCurrenciesController::WinCurrency(int32_t count, engine::Transform* from) {
  CurrenciesWon = engine::LowBits32(static_cast<int64_t>(CurrenciesWon) + count);
  onWinCurrencies.Invoke(count, from);
}

void CoreCurrenciesController::MultiplyCurrencies(engine::Transform* from) {
  if (CurrenciesMultiplied) return;
  // With 40 won and a multiplier of 3, extra is 80 and the total becomes 120.
  int64_t extra = (static_cast<int64_t>(Def.currencyMultiplier) - 1) * static_cast<int64_t>(CurrenciesWon);
  WinCurrency(engine::LowBits32(extra), from);
  CurrenciesMultiplied = true;
  onMultiplyCurrencies.Invoke();
}
