// The player's pickup animation timing and the score paid through authored bindings.
#include "game/core/CoreControllerFixture.h"

#include "game/suspects/ScoreController.h"

namespace {

using PlayerGame = CoreGameFixture;

TEST_F(PlayerGame, PickClueStaysOnUntilAQuarterSecondAfterTheLastPickup) {
  StartLevel();
  double last = -1.0;
  core->onDidGetClue.AddListener([&](GoodPickup*, bool) { last = world.time().time; });
  Press();
  Section* second = core->CurrentSections[2].get();
  // a row of pickups 0.1 s apart at this speed: on throughout, off 0.25 s after the last
  while (PlayerZ() < second->transform().position().z) {
    world.Step();
    if (last < 0.0) continue;
    const double since = world.time().time - last;
    if (since < 0.25) {
      ASSERT_TRUE(playerAnim()->GetBool("DidPickClue")) << since;
    } else if (since > 0.25 + 1.0 / 60.0) {
      ASSERT_FALSE(playerAnim()->GetBool("DidPickClue")) << since;
    }
  }
  EXPECT_GT(last, 0.0);
  EXPECT_TRUE(playerAnim()->IsTriggerSet("DidGetGoodPickup"));
  // the flag raised by the first clue stays up once the parameter is back down
  while (world.time().time - last < 0.3) world.Step();
  EXPECT_FALSE(playerAnim()->GetBool("DidPickClue"));
  EXPECT_TRUE(player()->checkAnimPickedClue);
}

TEST_F(PlayerGame, ScoreRisesThroughAuthoredBindingsAndIsPaidInCoins) {
  auto* score = world.FindFirst<ScoreController>();
  std::vector<int32_t> scored;
  score->onScore.AddListener([&](int32_t amount, engine::Transform*, ScoreController::ScoreType) { scored.push_back(amount); });
  std::vector<int32_t> paid;
  core->currenciesController.onWinCurrencies.AddListener([&](int32_t count, engine::Transform* from) {
    paid.push_back(count);
    EXPECT_EQ(from, &player()->transform());
  });
  Level().percentOfPickupsForPerfect = 75.f;
  StartLevel();
  Press();
  ASSERT_TRUE(RunUntil([&] { return PlayerZ() > Lineup()->transform().position().z; }));
  // the fixture scene binds IncScore 10 to every clue and 50 to every hint
  EXPECT_EQ(score->Score, 40 * 10 + 5 * 50);
  EXPECT_EQ(scored.size(), 45u);
  core->WinCurrencies();
  core->WinCurrenciesRaw(7);
  EXPECT_EQ(paid, (std::vector<int32_t>{650, 7}));
  EXPECT_EQ(core->currenciesController.CurrenciesWon, 657);

  score->IncScore(int64_t{1} << 32 | 3, nullptr, ScoreController::ScoreType::DEFAULT_SCORE);
  EXPECT_EQ(scored.back(), 3) << "the announced amount is the low 32 bits";
  core->Warmup(0);  // a new level starts from nothing
  EXPECT_EQ(score->Score, 0);
  EXPECT_EQ(core->currenciesController.CurrenciesWon, 0);
}

}  // namespace
