// The coin display and its flying coins.
#include "game/ui/UICoins.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/ui/PoppingIcons.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMoveToTarget.h"

// Keeps a counter on the player's total and turns each win into a burst of flying coins. Setup
// subscribes to two events: a currency change retargets the counter, and a win goes to
// OnWinCurrency, which picks the origin, lets PoppingIcons::Burst work out the delays and starts
// one PopCoin routine per coin. nextPoppingCoinMinTime carries over between bursts, so a second
// win queues behind the first.
ENGINE_COMPONENT(UICoins);

void UICoins::Setup(AppController* controller) {
  appController = controller;
  RefreshCurrency();
  if (auto* counter = coinsCounter.get()) counter->Init(controller->GetCurrencies());
  // The listeners hold a Ref instead of a bare this, and do nothing once it no longer resolves.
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
  // The origin is settled once per burst: an active burstOrigin wins, then `from`, then this
  // object's own position when `from` is null.
  const engine::RectTransform* origin = burstOrigin.get();
  const bool fromInterface = origin && origin->gameObject().activeInHierarchy();
  const engine::Vector3 fromPos = fromInterface ? origin->transform().position()
                                  : from        ? from->position()
                                                : transform().position();
  PoppingIcons::Burst(count, maxPoppingCoins, minPoppinCoinDT, maxPoppingCoinGroupDuration, maxPoppingCoinGroupDelta,
                      nextPoppingCoinMinTime, [&](float wait, const engine::Vector3& delta) {
                        StartRoutine(PopCoin(wait, fromPos, delta, fromInterface));
                      });
  collectCoinSFX.Play(&transform());
}

// The vectors are taken by value because the routine resumes after OnWinCurrency has returned,
// when references to its locals would dangle.
engine::Routine UICoins::PopCoin(float delay, engine::Vector3 fromPos, engine::Vector3 delta, bool fromInterface) {
  co_await engine::WaitSeconds{delay};
  // Arrival is reported only if something would react to it, a sound or the pulse.
  const bool notify = collectCoinDoneSFX.clip || collectCoinDoneSFX.customTemplate || landingPulse;
  Nerak::Toolkit::UI::UIMoveToTarget* coin = PoppingIcons::Launch<&UICoins::CoinArrived>(
      this, poppingCurrencyTemplate.get(), poppingCont.get(), currencyTargetPos.get(),
      fromInterface ? fromPos : fromPos + delta, engine::Vector2(0.f), notify);
  engine::Transform* parent = poppingCont.get();
  if (!coin || !fromInterface || !parent) co_return;
  // the flight reads its start at the end of this frame: placed over the element, scattered
  // around it in canvas units
  engine::Vector3 local = parent->InverseTransformPoint(fromPos);
  // With burstOriginScatter at 200, a delta.x of 0.5 shifts the coin by 100 units. delta.z plays
  // no part here, since the local z is set to 0.
  local.x += delta.x * burstOriginScatter;
  local.y += delta.y * burstOriginScatter;
  coin->transform().SetLocalPosition(engine::Vector3(local.x, local.y, 0.f));
}

void UICoins::CoinArrived() {
  if (collectCoinDoneSFX.clip || collectCoinDoneSFX.customTemplate) collectCoinDoneSFX.Play(&transform());
  if (engine::Animator* pulse = landingPulse.get()) pulse->SetTrigger("Increment");
}
