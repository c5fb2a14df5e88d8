// The coin display and its flying coins.
#include "game/ui/UICoins.h"

#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/PoppingIcons.h"
#include "toolkit/ui/UIIncrementableCounter.h"

ENGINE_COMPONENT(UICoins);

void UICoins::Setup(AppController* controller) {
  appController = controller;
  RefreshCurrency();
  if (auto* counter = coinsCounter.get()) counter->Init(controller->GetCurrencies());
  engine::Ref<UICoins> self(this);
  controller->onCurrenciesChanged.AddListener([self] {
    if (UICoins* c = self.get()) c->RefreshCurrency();
  });
  if (CoreController* core = controller->coreGame.get())
    core->currenciesController.onWinCurrencies.AddListener([self](int32_t count, engine::Transform* from) {
      if (UICoins* c = self.get()) c->OnWinCurrency(count, from);
    });
}

void UICoins::RefreshCurrency() {
  AppController* app = appController.get();
  auto* counter = coinsCounter.get();
  if (app && counter) counter->SetTargetValue(app->GetCurrencies());
}

void UICoins::OnWinCurrency(int32_t count, engine::Transform* from) {
  const engine::Vector3 fromPos = from ? from->position() : transform().position();
  PoppingIcons::Burst(count, maxPoppingCoins, minPoppinCoinDT, maxPoppingCoinGroupDuration, maxPoppingCoinGroupDelta,
                      nextPoppingCoinMinTime, [&](float wait, const engine::Vector3& delta) {
                        StartRoutine(PopCoin(wait, fromPos, delta));
                      });
  collectCoinSFX.Play(&transform());
}

engine::Routine UICoins::PopCoin(float delay, engine::Vector3 fromPos, engine::Vector3 delta) {
  co_await engine::WaitSeconds{delay};
  const bool notify = collectCoinDoneSFX.clip || collectCoinDoneSFX.customTemplate;
  PoppingIcons::Launch<&UICoins::CoinArrived>(this, poppingCurrencyTemplate.get(), poppingCont.get(),
                                               currencyTargetPos.get(), fromPos + delta, engine::Vector2(0.f), notify);
}

void UICoins::CoinArrived() { collectCoinDoneSFX.Play(&transform()); }
