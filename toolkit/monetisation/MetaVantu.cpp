// The publisher bridge, its adapter and the SDK calls they make.
#include "toolkit/monetisation/MetaVantu.h"

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/data/VersionUtils.h"
#include "toolkit/monetisation/ABFeaturesController.h"

namespace Nerak {

using Toolkit::ABTests::ABFeaturesController;
using Toolkit::ABTests::ToolkitABCohortProvider;

namespace {

// Connects the game to the publisher, social and analytics SDKs. Calls enter through MetaVantu,
// some are checked against a feature switch, and they go on to the fake ads provider or to the
// adapter in `source`. SDK calls leave through this helper to the current world's platform and are
// dropped when there is no world. AwakeInstance creates the adapter and must run before any
// forwarding method, since those use `source` without a check.
void Sdk(const char* channel, const char* name, std::vector<engine::PlatformValue> args) {
  if (engine::World* w = engine::World::Current()) w->platform().Call(engine::PlatformCall{channel, "sdk", name, std::move(args)});
}

// Looked up for each use instead of being kept, because the current world can be absent; callers
// must handle null.
engine::Preferences* Prefs() {
  engine::World* w = engine::World::Current();
  return w ? &w->platform().Prefs() : nullptr;
}

// Without a features controller no switch is on.
bool FeatureOn(const char* id) {
  // A switch already asked keeps its answer until the controller's cache is cleared, even if the
  // cohort changes. A first question about a feature with cohort entries can lead to the cohort
  // being read, or drawn and saved.
  ABFeaturesController* f = ABFeaturesController::Instance();
  return f && f->IsFeatureActive(id, true);
}

}  // namespace

// ---------------------------------------------------------------- adapter

PelloqAdapter::PelloqAdapter(ToolkitABCohortProvider* provider) {
  Sdk("social", "Initialize", {});
  cohortProvider = provider;
  if (!provider) {
    MetaVantu::LogError("no cohort provider is set; the player's cohort is neither read nor stored");
    return;
  }
  // The callbacks capture nothing and find the preferences at each call, so they do not depend on
  // this adapter's lifetime.
  provider->Setup(
      [] {
        engine::Preferences* p = Prefs();
        // Without a world the answer is empty, which the provider treats as no saved cohort.
        return p ? p->GetString(CURRENT_COHORT_SAVE_KEY, "") : std::string();
      },
      [](const std::optional<std::string>& cohort) {
        // Clearing the cohort stores an empty string, which reads back as no saved cohort and so
        // leads to a new draw.
        if (engine::Preferences* p = Prefs()) p->SetString(CURRENT_COHORT_SAVE_KEY, cohort.value_or(""));
      });
}

std::vector<std::string> PelloqAdapter::GetAbTests() {
  ToolkitABCohortProvider* p = cohortProvider.get();
  return p ? p->GetAvailableCohorts() : std::vector<std::string>{};
}

std::string PelloqAdapter::GetPlayerCohort() {
  ToolkitABCohortProvider* p = cohortProvider.get();
  return p ? p->GetPlayerCohort() : std::string();
}

void PelloqAdapter::SetPlayerCohort(const std::optional<std::string>& cohortName) {
  if (ToolkitABCohortProvider* p = cohortProvider.get()) p->SetPlayerCohort(cohortName);
}

void PelloqAdapter::ShowRewardedVideo(std::function<void(bool)> callback, const std::string&) {
  MetaVantu::LogError("ShowRewardedVideo is not supported");
  // Answered before this method returns, so a caller must be ready for its callback to run inside
  // the call.
  if (callback) callback(false);
}

void PelloqAdapter::ShowInterstitial(std::function<void()> onComplete) {
  if (onComplete) onComplete();
}

void PelloqAdapter::OnGameStarted(const std::string& levelNumber) { Sdk("publisher", "GameStarted", {levelNumber}); }

void PelloqAdapter::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
  Sdk("publisher", "GameFinished", {levelComplete, static_cast<double>(score), levelNumber});
}

void PelloqAdapter::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
  // Replies at once that GDPR does not apply; no SDK is asked.
  if (gdprApplicabilityCallback) gdprApplicabilityCallback(false);
}

void PelloqAdapter::ShowGDPRSettings() { MetaVantu::LogError("Trying to show GDPR settings is not supported."); }

// ---------------------------------------------------------------- bridge

void MetaVantu::LogError(const std::string& error) {
  engine::log::Error("{0} : {1}", Toolkit::FullTypeName(typeid(PelloqAdapter)), error);
}

void MetaVantu::AwakeInstance() {
  // The adapter's constructor initialises the social SDK and gives the cohort provider its storage
  // callbacks, so cohort questions work only from here on.
  source = std::make_unique<PelloqAdapter>(cohortProvider.get());
  if (auto version = Toolkit::VersionUtils::GetVersionData())
    Sdk("analytics", "SetBuildAllPlatforms", {version->GetVersionName()});
  else
    engine::log::Warning("There is no version record; the analytics build name is not set");
}

std::vector<std::string> MetaVantu::GetAbTests() { return source->GetAbTests(); }
std::string MetaVantu::GetPlayerCohort() { return source->GetPlayerCohort(); }
void MetaVantu::SetPlayerCohort(const std::optional<std::string>& cohortName) { source->SetPlayerCohort(cohortName); }

bool MetaVantu::IsRewardedVideoAvailable() {
  // the switch is evaluated (and cached) first, whatever the adapter answers
  bool feature = FeatureOn("Ads_Rewarded");
  // With a fake provider in place its readiness alone decides, and the adapter is not asked.
  if (Toolkit::Ads::IAdsProvider* fake = FakeAds()) return feature && fake->RewardedReady();
  return feature && source->IsRewardedVideoAvailable();
}

void MetaVantu::ShowRewardedVideo(std::function<void(bool)> callback, const std::string& rewardedType) {
  // Neither the feature switch nor readiness is checked here; both belong to
  // IsRewardedVideoAvailable.
  if (Toolkit::Ads::IAdsProvider* fake = FakeAds()) {
    // only a video watched to its end earns the reward; the provider answers exactly once
    fake->ShowRewardedAd([callback = std::move(callback)](Toolkit::Ads::AdResult r) {
      if (callback) callback(r == Toolkit::Ads::AdResult::Finished);
    });
    return;
  }
  source->ShowRewardedVideo(std::move(callback), rewardedType);
}

void MetaVantu::ShowInterstitial(std::function<void()> onComplete) {
  if (!FeatureOn("Ads_Interstitials")) {
    // A switched-off ad still completes, so the game flow waiting on it goes on.
    if (onComplete) onComplete();
    return;
  }
  // A fake that is not ready falls through to the adapter, which completes at once. The callback
  // is moved only in the branch that returns, so it is still whole for that last call.
  if (Toolkit::Ads::IAdsProvider* fake = FakeAds(); fake && fake->InterstitialReady()) {
    // The result is ignored: finished, skipped or failed, the game continues.
    fake->ShowInterstitialAd([onComplete = std::move(onComplete)](Toolkit::Ads::AdResult) {
      if (onComplete) onComplete();
    });
    return;
  }
  source->ShowInterstitial(std::move(onComplete));
}

void MetaVantu::OnGameStarted(const std::string& levelNumber) {
  source->OnGameStarted(levelNumber);
  // The literals are wrapped in std::string because a bare const char* can convert to bool when a
  // variant is built from it.
  Sdk("analytics", "ProgressionEvent", {std::string("Start"), std::string("game")});
}

void MetaVantu::OnGameFinished(bool levelComplete, float score, const std::string& levelNumber) {
  source->OnGameFinished(levelComplete, score, levelNumber);
  // The publisher receives the score as a floating-point number, analytics as an integer.
  Sdk("analytics", "ProgressionEvent",
      {std::string(levelComplete ? "Complete" : "Fail"), std::string("game"), engine::TruncToInt(score)});
}

void MetaVantu::RequestGdprApplicability(std::function<void(bool)> gdprApplicabilityCallback) {
  source->RequestGdprApplicability(std::move(gdprApplicabilityCallback));
}

void MetaVantu::ShowGDPRSettings() { source->ShowGDPRSettings(); }

void MetaVantu::ShowBanner() {
  // The adapter's ShowBanner is empty, so for now the one effect is that the switch is evaluated
  // and cached.
  if (FeatureOn("Ads_Banner")) source->ShowBanner();
}

void MetaVantu::ShowCrossPromo() {
  if (FeatureOn("Ads_Cross_Promotion")) source->ShowCrossPromo();
}

}  // namespace Nerak

using Nerak::MetaVantu;
ENGINE_COMPONENT(MetaVantu);
