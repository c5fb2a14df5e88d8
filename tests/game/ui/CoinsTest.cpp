// The coin display over a whole game: the total shown at set-up, coins won counted on the
// display while a burst of coins flies to it, and the hand cursor for screen recordings.
#include "game/core/CoreControllerFixture.h"

#include "engine/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AppController.h"
#include "game/core/SavedDataController.h"
#include "game/ui/UICoins.h"
#include "game/ui/UIDisplayOnTouch.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMoveToTarget.h"

namespace {

using namespace engine;
using Nerak::Toolkit::UI::UIIncrementableCounter;
using Nerak::Toolkit::UI::UIMoveToTarget;

class CoinsFixture : public CoreGameFixture {
 protected:
  AppController* app = nullptr;
  GameObject* hud = nullptr;
  Text* total = nullptr;
  RectTransform* flying = nullptr;
  UICoins* coins = nullptr;

  CoinsFixture() {
    auto* go = world.CreateGameObject("App");
    go->SetActive(false);
    auto* saved = go->AddComponent<SavedDataController>();
    saved->SetDataPath("save.json");
    app = go->AddComponent<AppController>();
    app->coreGame = core;
    app->savedDataController = saved;
    go->SetActive(true);

    hud = world.CreateGameObject("Hud");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    hud->AddComponent<CanvasScaler>();
    RectTransform* display = Element("Coins", Vector2(380.f, 880.f));
    total = display->gameObject().AddComponent<Text>();
    auto* counter = display->gameObject().AddComponent<UIIncrementableCounter>();
    counter->text = display->gameObject().AddComponent<TextWrapper>();
    counter->delay = 0.5f;
    counter->incDuration = 1.f;
    flying = Element("Flying", Vector2(0.f));
    GameObject* tpl = world.CreateDetached("Coin");
    tpl->AddComponent<RectTransform>();
    tpl->AddComponent<Image>();
    tpl->AddComponent<Nerak::Toolkit::Pooling::PooledObject>();
    auto* mover = tpl->AddComponent<UIMoveToTarget>();
    mover->autoStart = false;
    mover->destroyOnEnd = true;
    mover->animDuration = 0.6f;
    mover->xCurve = mover->yCurve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    display->gameObject().SetActive(false);
    coins = display->gameObject().AddComponent<UICoins>();
    coins->coinsCounter = counter;
    coins->poppingCurrencyTemplate = mover;
    coins->currencyTargetPos = display;
    coins->poppingCont = &flying->transform();
    coins->minPoppinCoinDT = 0.05f;
    coins->maxPoppingCoinGroupDuration = 0.5f;
    display->gameObject().SetActive(true);
    world.Step();  // the application's first frame: the saved level warms up
  }
  RectTransform* Element(const char* name, Vector2 at) {
    GameObject* go = world.CreateGameObject(name, &hud->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchoredPosition(at);
    return rt;
  }
};

TEST_F(CoinsFixture, CoinsWonAreCountedOnTheDisplayWhileTheyFlyToIt) {
  app->WinCurrencies(25);  // coins from an earlier level
  coins->Setup(app);
  EXPECT_EQ(total->text(), "25") << "the total at once, no count";
  ASSERT_NE(player(), nullptr);
  core->currenciesController.WinCurrency(40, &player()->transform());
  EXPECT_EQ(app->GetCurrencies(), 65) << "credited when won";
  EXPECT_EQ(coins->coinsCounter->targetValue, 65);
  world.RunSeconds(0.4f);
  EXPECT_EQ(total->text(), "25") << "the counter waits its delay";
  EXPECT_GT(flying->transform().childCount(), 0u);
  world.RunSeconds(0.7f);
  const int64_t shown = coins->coinsCounter->currentValue();
  EXPECT_GT(shown, 25);
  EXPECT_LT(shown, 65) << "counting while coins still arrive";
  world.RunSeconds(1.5f);
  EXPECT_EQ(total->text(), "65");
  EXPECT_EQ(flying->transform().childCount(), 0u) << "every coin landed and went back to its pool";
  // a change of the total from elsewhere (the debug panel) is followed too
  app->DebugRich();
  world.RunSeconds(2.f);
  EXPECT_EQ(coins->coinsCounter->currentValue(), app->GetCurrencies());
}

struct HandFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 540, .screenHeight = 960})};
  World::Scope scope{world};
  HeadlessPlatform& platform = world.platformAs<HeadlessPlatform>();
  std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
  Animator* hand = nullptr;
  HandFixture() {
    GameObject* overlay = world.CreateGameObject("Overlay");
    overlay->AddComponent<RectTransform>();
    overlay->AddComponent<Canvas>()->sortingOrder = 100;
    GameObject* handGo = world.CreateGameObject("Hand", &overlay->transform());
    handGo->AddComponent<RectTransform>();
    handGo->AddComponent<Image>()->raycastTarget = false;
    hand = handGo->AddComponent<Animator>();
    hand->AddParameter("IsVisible", AnimatorControllerParameterType::Bool, 1.f);
    overlay->SetActive(false);
    auto* cursor = overlay->AddComponent<UIDisplayOnTouch>();
    cursor->CoreDef = def;
    cursor->humanHandAnim = hand;
    overlay->SetActive(true);
    world.Step();
  }
  Vector2 HandAt() const { return Vector2(hand->transform().position()); }
};

TEST_F(HandFixture, TheHandFollowsTheFingerOnlyWhenTheDefinitionAsksForIt) {
  EXPECT_FALSE(hand->GetBool("IsVisible")) << "hidden from the first frame";
  const Vector2 rest = HandAt();
  platform.TouchDown(Vector2(100.f, 200.f));
  world.Step();
  platform.TouchMove(Vector2(150.f, 260.f));
  world.Step();
  EXPECT_FALSE(hand->GetBool("IsVisible")) << "showHumanHand is off";
  EXPECT_EQ(HandAt(), rest);
  platform.TouchUp();
  world.Step();

  def->showHumanHand = true;
  world.Step();
  EXPECT_FALSE(hand->GetBool("IsVisible"));
  platform.TouchDown(Vector2(100.f, 200.f));
  world.Step();
  EXPECT_TRUE(hand->GetBool("IsVisible"));
  EXPECT_EQ(HandAt(), Vector2(100.f, 200.f));
  platform.TouchMove(Vector2(150.f, 260.f));
  world.Step();
  EXPECT_EQ(HandAt(), Vector2(150.f, 260.f));
  platform.TouchUp();
  world.Step();
  EXPECT_FALSE(hand->GetBool("IsVisible"));
}

}  // namespace
