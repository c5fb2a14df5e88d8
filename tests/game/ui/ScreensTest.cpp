// The screens of the main scene through the finger: one screen for each phase of play with every
// other menu hidden, the back key down the stack, the victory's payouts, the game-over countdown,
// the progress bar after a revive and the hint display at the last hint.
#include "game/ui/ScreensFixture.h"

#include "engine/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/bot/ScreenFinger.h"
#include "game/core/GameDefs.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/Pickups.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIHints.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIVictory.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMoveToTarget.h"

namespace {

using Names = std::vector<std::string>;

TEST_F(ScreensFixture, EachPhaseShowsItsScreenAndHidesEveryOtherMenu) {
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"});
  Play();
  EXPECT_EQ(Shown(), Names{"CoreGame"});
  EXPECT_EQ(Stack(), Names{"CoreGame"});

  // a loss: the retry control, then back to the menu with the same level
  const int64_t level = app.GetPlayerLevel();
  core.GameOver();
  Settle();
  EXPECT_EQ(Shown(), Names{"GameOver"});
  EXPECT_TRUE(Active("GameOver/Safe/Retry/RetryButton")) << "no video: the interstitial completes at once";
  EXPECT_FALSE(Active("GameOver/Safe/Revive")) << "no rewarded video: no revive offer";
  Tap("GameOver/Safe/Retry/Menu");
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"});
  EXPECT_EQ(app.GetPlayerLevel(), level);
  // retry plays the same level again at once
  Play();
  core.GameOver();
  Settle();
  const int warmed = warmups;
  Tap("GameOver/Safe/Retry/RetryButton");
  Settle();
  EXPECT_EQ(Shown(), Names{"CoreGame"});
  EXPECT_EQ(warmups, warmed + 1);
  EXPECT_EQ(app.GetPlayerLevel(), level);

  // a win: the victory, then the menu with the next level
  core.Win();
  Settle();
  EXPECT_EQ(Shown(), Names{"Victory"});
  EXPECT_EQ(app.GetPlayerLevel(), level + 1) << "counted before the screen shows";
  Tap("Victory/Safe/Continue");  // nothing scored: the plain continue
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"});

  // leaving through the popup: the game freezes while it asks
  Play();
  Tap("CoreGame/Safe/LeaveLevel");
  Settle();
  EXPECT_EQ(Shown(), (Names{"CoreGame", "QuitPopup"}));
  EXPECT_EQ(Stack(), (Names{"CoreGame", "QuitPopup"}));
  EXPECT_EQ(world.time().timeScale, 0.f);
  Tap("QuitPopup/Safe/Card/ConfirmLeave");
  EXPECT_EQ(world.time().timeScale, 1.f) << "before the interstitial";
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"});

  // a revive (with the fake ads): the in-game screen again, everything else hidden
  ASSERT_TRUE(bot::UseFakeAds(world));
  Play();
  core.GameOver();
  FinishVideo("Ads/Interstitial");
  Settle();
  EXPECT_EQ(Shown(), Names{"GameOver"});
  Tap("GameOver/Safe/Revive/ReviveButton");
  FinishVideo("Ads/Rewarded");
  Settle();
  EXPECT_EQ(Shown(), Names{"CoreGame"});
  EXPECT_FALSE(core.CanRevive());
}

TEST_F(ScreensFixture, TheBackKeyGoesToTheLastShownMenuFirst) {
  Settle();
  Tap("MainMenu/Safe/Settings");
  Settle();
  EXPECT_EQ(Shown(), (Names{"MainMenu", "Settings"}));
  Back();
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"}) << "the settings took the key, the menu stayed";
  Back();
  Settle();
  EXPECT_EQ(Shown(), Names{"MainMenu"}) << "the main menu does not take the back key";

  // the quit popup takes the key as its cancel: the game goes on
  Play();
  Tap("CoreGame/Safe/LeaveLevel");
  Settle();
  Back();
  Settle();
  EXPECT_EQ(Shown(), Names{"CoreGame"});
  EXPECT_EQ(world.time().timeScale, 1.f);

  // a popup without a cancel answer hides its cancel control and still takes the key
  auto* popup = finger.Find("Screens/CoreGame")->transform().parent()->Find("QuitPopup")->gameObject().GetComponent<UIConfirmPopup>();
  int confirmed = 0;
  popup->Show([&] { ++confirmed; }, nullptr);
  Settle();
  EXPECT_FALSE(Active("QuitPopup/Safe/Card/KeepPlaying"));
  EXPECT_TRUE(popup->OnBack());
  Settle();
  EXPECT_EQ(Shown(), Names{"CoreGame"});
  EXPECT_EQ(confirmed, 0);
}

struct Payout {
  const char* name;
  int64_t score;
  bool fakeAds;
  int64_t paid;
};

class VictoryPayout : public ScreensFixture, public ::testing::WithParamInterface<Payout> {};

TEST_P(VictoryPayout, AVictoryPaysOnceAndLeavesOnce) {
  const Payout& p = GetParam();
  if (p.fakeAds) {
    ASSERT_TRUE(bot::UseFakeAds(world));
  }
  Settle();
  Play();
  SetScore(p.score);
  const int64_t coins = app.GetCurrencies();
  const int warmed = warmups;
  core.Win();
  if (p.fakeAds) FinishVideo("Ads/Interstitial");
  Settle();
  if (p.score == 0) {
    EXPECT_TRUE(Active("Victory/Safe/Continue"));
    EXPECT_FALSE(Active("Victory/Safe/Collect"));
    EXPECT_FALSE(Active("Victory/Safe/Gauge")) << "nothing to multiply";
    Tap("Victory/Safe/Continue");
  } else if (!p.fakeAds) {
    EXPECT_FALSE(Active("Victory/Safe/Gauge")) << "no rewarded video: no gauge";
    Tap("Victory/Safe/Collect");
    Tap("Victory/Safe/Collect");  // again, during the pause before leaving
  } else {
    ASSERT_TRUE(Active("Victory/Safe/Gauge"));
    EXPECT_TRUE(Active("Victory/Safe/Collect")) << "the plain collect stays beside the gauge";
    auto* gauge = world.FindFirst<UIGaugeMultiply>();
    gauge->StopGauge();
    gauge->MultiplierValue = 2.9f;  // its whole part counts
    Tap("Victory/Safe/Gauge/Button");
    Settle(0.2f);
    EXPECT_EQ(world.FindFirst<UIValueForGaugeMultiply>()->GetCurrentValue(), 300);
    EXPECT_EQ(app.GetCurrencies(), coins) << "nothing paid before the video";
    FinishVideo("Ads/Rewarded");
    Tap("Victory/Safe/Collect");  // too late: the multiplied payout was the one
  }
  Settle(1.f);
  EXPECT_EQ(app.GetCurrencies(), coins + p.paid);
  EXPECT_EQ(Shown(), Names{"MainMenu"});
  EXPECT_EQ(warmups, warmed + 1) << "left once";
}

INSTANTIATE_TEST_SUITE_P(Screens, VictoryPayout,
                         ::testing::Values(Payout{"Plain", 150, false, 150}, Payout{"Multiplied", 150, true, 300},
                                           Payout{"Nothing", 0, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreensFixture, TheReviveOfferRunsOutOnTheFrameItsTimeIsUp) {
  ASSERT_TRUE(bot::UseFakeAds(world));
  Settle();
  Play();
  core.GameOver();
  FinishVideo("Ads/Interstitial");
  auto* screen = world.FindFirst<UIGameOver>();
  ASSERT_TRUE(Active("GameOver/Safe/Revive"));
  EXPECT_FALSE(Active("GameOver/Safe/Retry"));
  const float duration = core.def->maxReviveDuration;
  EXPECT_EQ(screen->duration, duration);
  auto* ring = screen->respawnGauge.get();
  EXPECT_EQ(ring->CurrentValue, 1.f) << "a full ring to start";
  // frames of 0.05 s: the offer holds while time remains, and goes in the frame it runs out
  float before = 0.f;
  while (Active("GameOver/Safe/Revive")) {
    before = static_cast<float>(world.time().unscaledTime) - screen->showTime;
    ASSERT_LT(before, duration + 1.f);
    world.Step(0.05f);
  }
  const float elapsed = static_cast<float>(world.time().unscaledTime) - screen->showTime;
  EXPECT_LT(before, duration);
  EXPECT_GE(elapsed, duration);
  EXPECT_NEAR(elapsed, duration, 0.05f);
  EXPECT_TRUE(Active("GameOver/Safe/Retry")) << "the retry controls once the offer expired";
  EXPECT_LT(ring->CurrentValue, 0.1f) << "the ring drained";
}

TEST_F(ScreensFixture, TheProgressBarAfterAReviveKeepsTheSectionsBehind) {
  ASSERT_TRUE(bot::UseFakeAds(world));
  Settle();
  Play();
  auto* bar = world.FindFirst<UILevelSectionsProgression>();
  const size_t n = core.CurrentLevelTemplates().size();
  ASSERT_GE(n, 3u);
  ASSERT_EQ(bar->sections.size(), n);
  // two sections behind the player
  core.CurrentSectionIndex = 2;
  bar->RefreshSections(false);
  core.GameOver();
  FinishVideo("Ads/Interstitial");
  Tap("GameOver/Safe/Revive/ReviveButton");
  FinishVideo("Ads/Rewarded");
  Settle();
  ASSERT_EQ(Shown(), Names{"CoreGame"});
  ASSERT_EQ(bar->sections.size(), n) << "rebuilt, one segment per section";
  EXPECT_EQ(bar->sectionsCont->childCount(), n) << "the old segments went at the end of their frame";
  for (size_t i = 0; i < n; ++i) {
    engine::Animator* a = bar->sections[i]->anim.get();
    EXPECT_EQ(a->GetBool("Complete"), i < 2) << i;
    EXPECT_EQ(a->GetBool("Current"), i == 2) << i;
  }
  auto label = [](UISection* s) { return s->levelTxt->text(); };
  EXPECT_EQ(label(bar->startSection.get()), std::to_string(app.GetPlayerLevel() + 1));
  EXPECT_EQ(label(bar->sections.back().get()), std::to_string(app.GetPlayerLevel() + 2));
  EXPECT_TRUE(bar->sections.back()->levelCont->activeSelf());
  EXPECT_FALSE(bar->sections.front()->levelCont->activeSelf());
}

TEST_F(ScreensFixture, TheHintDisplayAtTheLastHint) {
  Settle();
  Play();
  auto* hints = world.FindFirst<UIHints>();
  auto* label = hints->hintCount.get();
  auto* gauge = hints->nextHintGauge.get();
  const int32_t total = core.GuiltyClueCount();
  ASSERT_GT(total, 1);
  // one pickup short of the last hint
  core.hintCount = total - 1;
  core.scoreNextHint = 0.f;
  core.maxScorePerfect = static_cast<float>(total);  // one pickup per hint
  core.ratioPerfectScore = 1.f;
  Settle(1.f);
  EXPECT_EQ(label->text(), std::to_string(total - 1) + "/" + std::to_string(total));
  // half way to the last hint, the gauge on its way there
  core.scoreNextHint = 0.5f;
  world.Step();
  engine::GameObject* pickupObject = world.CreateGameObject("Pickup");
  auto* pickup = pickupObject->AddComponent<GoodPickup>();
  core.DidGetClue(pickup);
  EXPECT_TRUE(core.isMaxHint());
  world.Step();
  EXPECT_EQ(label->text(), std::to_string(total) + "/" + std::to_string(total));
  EXPECT_TRUE(hints->fullGaugeObject->activeSelf()) << "until the gauge has arrived";
  EXPECT_EQ(gauge->targetValue, 1.f);
  EXPECT_EQ(gauge->targetLevel, total);
  // the revealed trait flies from the pickup with its picture
  const std::string trait = core.guiltyDefinition->clueList.back();
  std::string icon;
  for (auto& d : core.def->clueDef->descriptions)
    if (d.name == trait) icon = d.icon;
  bool withPicture = false;
  for (auto* popped : world.FindAll<UIHintPopping>())
    withPicture |= popped->thumbImage->sprite && popped->thumbImage->sprite->file == icon;
  EXPECT_TRUE(withPicture);
  Settle(2.f);
  EXPECT_FALSE(hints->fullGaugeObject->activeSelf()) << "the gauge arrived: it goes";
  EXPECT_EQ(label->text(), std::to_string(total) + "/" + std::to_string(total));
}

}  // namespace
