// The coins won during the current level, announced on every win so that they can be credited,
// saved and shown flying from the player.
#pragma once
#include <cstdint>

#include "engine/Event.h"
#include "game/core/GameDefs.h"

namespace engine { class Transform; }

class CoreCurrenciesController {
 public:
  CoreCurrenciesDef Def;            // settings (a copy of the definition's record)
  int32_t CurrenciesWon = 0;        // coins won in the current level so far
  bool CurrenciesMultiplied = false;

  engine::Event<int32_t, engine::Transform*> onWinCurrencies;  // (count, from)
  engine::Event<> onMultiplyCurrencies;

  void Setup(const CoreCurrenciesDef& def) { Def = def; }
  void Reset();
  // Adds `count` (no bound or sign check; wraps like two's complement) and announces it.
  void WinCurrency(int32_t count, engine::Transform* from);
  // Once per level: wins (currencyMultiplier - 1) × what was won so far.
  void MultiplyCurrencies(engine::Transform* from);
};
