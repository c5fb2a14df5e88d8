// Level reports: "level_" and the one-based level number, the outcome and the score.
#include "game/core/AnalyticsController.h"

#include <string>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Serialize.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/suspects/ScoreController.h"
#include "toolkit/monetisation/MetaVantu.h"

namespace {
// Both handles are resolved afresh on each call, and a null result covers an unset app as well as
// an unset coreGame, so callers need one test.
CoreController* CoreOf(const engine::Ref<AppController>& app) {
  AppController* a = app.get();
  return a ? a->coreGame.get() : nullptr;
}
}  // namespace

void AnalyticsController::Start() {
  CoreController* core = CoreOf(app);
  if (!core) {
    engine::log::ErrorWith(&gameObject(), "AnalyticsController needs an app whose coreGame is set; nothing is reported");
    return;
  }
  // The listeners keep a handle instead of this, so an event raised after the component is gone
  // finds null and does nothing.
  engine::Ref<AnalyticsController> self(this);
  core->onGameStarted.AddListener([self] {
    if (AnalyticsController* a = self.get()) a->OnGameStarted();
  });
  core->onGameWon.AddListener([self] {
    if (AnalyticsController* a = self.get()) a->OnGameWon();
  });
  core->onGameOver.AddListener([self] {
    if (AnalyticsController* a = self.get()) a->OnGameOver();
  });
}

std::string AnalyticsController::GetLevelTrackingIndex() const {
  // The index is the core game's, not the saved one: a victory advances the save, while
  // CurrentLevelIdx stays until the next warm-up, so the report names the level just played.
  CoreController* core = CoreOf(app);
  const int64_t index = core ? core->CurrentLevelIdx : 0;
  // one-based, and exact up to the last index: the number after INT64_MAX is written unsigned
  if (index >= 0) return std::to_string(static_cast<uint64_t>(index) + 1u);
  // Reached for negative indexes alone, where adding one cannot overflow: -1 gives "0".
  return std::to_string(index + 1);
}

void AnalyticsController::OnGameStarted() {
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) bridge->OnGameStarted("level_" + GetLevelTrackingIndex());
}

void AnalyticsController::OnGameWon() { Finished(true); }
void AnalyticsController::OnGameOver() { Finished(false); }

void AnalyticsController::Finished(bool won) {
  Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance();
  if (!bridge) return;
  CoreController* core = CoreOf(app);
  ScoreController* score = core ? core->scoreController.get() : nullptr;
  // The score is cut to 32 bits before it becomes a float; without a score controller 0 is
  // reported.
  const float reported = static_cast<float>(engine::LowBits32(score ? score->Score : 0));
  bridge->OnGameFinished(won, reported, "level_" + GetLevelTrackingIndex());
}

ENGINE_COMPONENT(AnalyticsController);
