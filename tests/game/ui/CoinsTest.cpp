// A heads-up display authored in content over a whole game: the coin total shown at set-up, coins
// won counted on the display while a burst of coins flies to it, a pause screen that takes the
// finger until the back key closes it; and the hand cursor for screen recordings.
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
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"
#include "toolkit/ui/UIMoveToTarget.h"

namespace {

using namespace engine;
using Nerak::Toolkit::UI::UIIncrementableCounter;
using Nerak::Toolkit::UI::UIMenuBase;
using Nerak::Toolkit::UI::UIMenusController;

// The game's scene, the application objects, and a heads-up display loaded from content: a
// coin display, a hint gauge, a pause button and the pause screen it opens.
class CoinsFixture : public CoreGameFixture {
 protected:
  AppController* app = nullptr;
  GameObject* hud = nullptr;
  Text* total = nullptr;
  Transform* flying = nullptr;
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
    hud = world.Instantiate(*world.templates().Load("ui/hud.json"));
    total = world.FindObject("Hud/InGame/Coins")->GetComponent<Text>();
    coins = world.FindObject("Hud/InGame/Coins")->GetComponent<UICoins>();
    flying = &world.FindObject("Hud/InGame/Flying")->transform();
    world.Step();  // the application's first frame: the saved level warms up
  }
  template <class T>
  T* Get(const char* path) { return world.FindObject(std::string("Hud/") + path)->GetComponent<T>(); }
  void Tap(Vector2 at) {
    platform.TouchDown(at);
    world.Step();
    platform.TouchUp();
    world.Step();
  }
};

TEST_F(CoinsFixture, CoinsWonAreCountedOnTheDisplayWhileTheyFlyToIt) {
  app->WinCurrencies(1225);  // coins from earlier levels
  coins->Setup(app);
  EXPECT_EQ(total->text(), "1,225") << "the total at once, no count";
  ASSERT_NE(player(), nullptr);
  core->currenciesController.WinCurrency(40, &player()->transform());
  EXPECT_EQ(app->GetCurrencies(), 1265) << "credited when won";
  EXPECT_EQ(coins->coinsCounter->targetValue, 1265);
  world.RunSeconds(0.4f);
  EXPECT_EQ(total->text(), "1,225") << "the counter waits its delay";
  EXPECT_GT(flying->childCount(), 0u);
  world.RunSeconds(0.7f);
  const int64_t shown = coins->coinsCounter->currentValue();
  EXPECT_GT(shown, 1225);
  EXPECT_LT(shown, 1265) << "counting while coins still arrive";
  world.RunSeconds(1.5f);
  EXPECT_EQ(total->text(), "1,265");
  EXPECT_EQ(flying->childCount(), 0u) << "every coin landed and went back to its pool";
  // a change of the total from elsewhere (the debug panel) is followed too
  app->DebugRich();
  world.RunSeconds(2.f);
  EXPECT_EQ(coins->coinsCounter->currentValue(), app->GetCurrencies());
}

// Where the won coins' world point is not on screen (the victory frames the arrest), an element
// of the interface is their origin while it shows; hidden, the world point is again.
TEST_F(CoinsFixture, CoinsBurstFromAnInterfaceOriginWhileItShows) {
  coins->Setup(app);
  ASSERT_NE(player(), nullptr);
  auto* origin = Get<RectTransform>("InGame/PauseButton");
  coins->burstOrigin = origin;
  const Vector3 at = origin->transform().position();
  const float reach = origin->ScreenBounds().width;
  auto firstCoin = [&] {
    for (int i = 0; i < 10 && flying->childCount() == 0; ++i) world.Step();
    return flying->childCount() ? flying->children()[0]->position() : Vector3(1e9f);
  };
  core->currenciesController.WinCurrency(5, &player()->transform());
  EXPECT_LT(glm::length(firstCoin() - at), reach) << "the first coin starts on the origin";
  world.RunSeconds(2.f);
  EXPECT_EQ(flying->childCount(), 0u) << "and lands like the others";
  origin->gameObject().SetActive(false);
  core->currenciesController.WinCurrency(5, &player()->transform());
  EXPECT_GT(glm::length(firstCoin() - at), reach) << "a hidden origin leaves the world point";
}

TEST_F(CoinsFixture, ThePauseScreenKeepsTouchesFromTheGameUntilTheBackKeyClosesIt) {
  auto* controller = hud->GetComponent<UIMenusController>();
  auto* pause = Get<UIMenuBase>("Pause");
  EXPECT_FALSE(pause->gameObject().activeSelf()) << "only the default menu is shown";
  StartLevel();
  const Vector2 button = Get<RectTransform>("InGame/PauseButton")->ScreenBounds().center();
  const Vector2 corner(100.f, 1700.f);
  // a tap on the pause button opens the pause screen and does not make the player run
  platform.TouchDown(button);
  world.Step();
  EXPECT_FALSE(player()->runLogic->isRunning);
  platform.TouchUp();
  world.Step();
  EXPECT_TRUE(pause->gameObject().activeSelf());
  ASSERT_EQ(controller->popupStack.size(), 2u);
  // the whole screen is the pause screen's now
  platform.TouchDown(corner);
  world.Step();
  EXPECT_FALSE(player()->runLogic->isRunning);
  platform.TouchUp();
  world.Step();
  platform.PressBackKey();
  world.Step();
  EXPECT_FALSE(pause->gameObject().activeSelf());
  EXPECT_EQ(controller->popupStack.size(), 1u);
  EXPECT_EQ(controller->popupStack[0]->gameObject().name, "InGame");
  platform.TouchDown(corner);
  world.Step();
  EXPECT_TRUE(player()->runLogic->isRunning) << "the game has the finger again";
  platform.TouchUp();
  world.Step();
  // the hint gauge of the same display fills a level and rises on
  auto* hint = Get<Nerak::Toolkit::UI::UIIncrementableGauge>("InGame/Hint");
  hint->SetTargetValue(0.5f, 1);
  world.RunSeconds(2.f);
  EXPECT_EQ(hint->currentLevel, 1);
  EXPECT_FLOAT_EQ(Get<Image>("InGame/Hint")->fillAmount(), 0.5f);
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
    handGo->AddComponent<Image>()->SetRaycastTarget(false);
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
