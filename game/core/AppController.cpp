// The application controller: warm-ups, victories, best score, coins, reset and debug operations.
#include "game/core/AppController.h"
#include "game/track/Section.h"

#include <limits>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/core/SavedDataController.h"
#include "game/suspects/ScoreController.h"
#include "toolkit/data/VersionUtils.h"
#include "toolkit/monetisation/ABFeaturesController.h"
#include "toolkit/monetisation/MetaVantu.h"

namespace {

#if defined(CD_GIT_BRANCH) && defined(CD_GIT_COMMIT)
// The branch and commit of the build, added to the version record of the resources.
[[maybe_unused]] const bool kBuildStampRegistered =
    Nerak::Toolkit::VersionUtils::RegisterBuildStamp(Nerak::Toolkit::BuildStamp{CD_GIT_BRANCH, CD_GIT_COMMIT});
#endif

}  // namespace

void AppController::Awake() {
  world()->time().targetFrameRate = 60;
  world()->physics().autoSyncTransforms = false;
  CoreController* core = coreGame.get();
  if (!core) {
    engine::log::ErrorWith(&gameObject(), "AppController has no coreGame: set it to the scene's CoreController");
    return;
  }
  // listeners hold a handle, so a destroyed controller is never called
  engine::Ref<AppController> self(this);
  // These listeners turn the core game's outcomes into saved progress: a victory advances the
  // level and may raise the best score, a game over touches the best score alone, and coins won in
  // play are credited through OnWinCurrency.
  core->onGameStarted.AddListener([self] {
    if (AppController* a = self.get()) a->OnGameStarted();
  });
  core->onGameOver.AddListener([self] {
    if (AppController* a = self.get()) a->OnGameOver();
  });
  core->onGameWon.AddListener([self] {
    if (AppController* a = self.get()) a->OnGameEnded();
  });
  core->currenciesController.onWinCurrencies.AddListener([self](int32_t count, engine::Transform* from) {
    if (AppController* a = self.get()) a->OnWinCurrency(count, from);
  });
  // a section's test request: the next level is made of it, and the game restarts next frame
  world()->Service<SectionTestHook>().restartWithForcedLevel = [self](const std::vector<Section*>& sections) {
    AppController* a = self.get();
    if (!a) return;
    if (CoreController* c = a->coreGame.get()) c->debugForcedLevel = sections;
    // A restart releases the sections in play, so it waits for Update instead of running inside
    // the section's own call.
    a->needRestart = true;
  };
}

// The first warm-up waits for Start because it needs the state actions that CoreController::Awake
// installs.
void AppController::Start() { Quit(); }

void AppController::Update() {
  // The flag drops after the restart, so several requests raised since the last frame, or during
  // the restart itself, lead to one restart.
  if (needRestart) {
    Restart();
    needRestart = false;
  }
  if (world()->platform().isDevelopmentBuild()) {
    const engine::Input& in = world()->input();
    // Read after the check above, so this key takes effect in the next Update, while the other two
    // act at once.
    if (in.GetKeyDown('r')) needRestart = true;
    if (in.GetKeyDown('q')) Quit();
    if (in.GetKeyDown('u')) DebugNextLevel();
  }
}

// Exit listeners are called before the warm-up, while the abandoned game is still in place. The
// level is read from the save here, which is how a victory's advance reaches the core game.
void AppController::Quit() {
  onGameExited.Invoke();
  if (CoreController* core = coreGame.get()) core->Warmup(GetPlayerLevel());
}

void AppController::Go() {
  if (CoreController* core = coreGame.get()) core->Go();
}

// Going through Quit means that exit listeners hear of a restart too, and that the level is taken
// from the save again.
void AppController::Restart() {
  Quit();
  if (CoreController* core = coreGame.get()) core->Go();
}

namespace {
// One level on: the index stops at the last one a 64-bit count holds rather than wrapping to a
// negative level.
void AdvanceLevel(SavedData& d) {
  if (d.inventory.GetCount(SavedDataTUType::LEVEL_IDX) < std::numeric_limits<int64_t>::max())
    d.inventory.AddReward(SavedDataTUType::LEVEL_IDX, 1);
}

// The player's data; an AppController without its saved-data controller works on none (an
// authoring error that is logged by the caller's first use).
SavedData* DataOf(AppController& app, engine::Ref<SavedDataController>& c) {
  if (SavedDataController* s = c.get()) return &s->SavedData();
  engine::log::ErrorWith(&app.gameObject(), "AppController has no savedDataController: set it in the scene");
  return nullptr;
}
}  // namespace

// Without saved data this is 0, the first level.
int64_t AppController::GetPlayerLevel() {
  SavedData* d = DataOf(*this, savedDataController);
  return d ? d->inventory.GetCount(SavedDataTUType::LEVEL_IDX) : 0;
}

int64_t AppController::GetShownLevel(int64_t ahead) {
  const int64_t index = GetPlayerLevel();
  const int64_t step = ahead + 1;
  // The limit is tested by subtraction because the sum itself could overflow. A saved index of 4
  // shows 5, or 6 with ahead 1; an index at the 64-bit maximum fails the test and shows that
  // maximum.
  if (index > std::numeric_limits<int64_t>::max() - step) return std::numeric_limits<int64_t>::max();
  return index + step;
}

int64_t AppController::GetBestScore() {
  SavedData* d = DataOf(*this, savedDataController);
  return d ? d->inventory.GetCount(SavedDataTUType::BEST_SCORE_DEFAULT) : 0;
}

int64_t AppController::GetCurrencies() {
  SavedData* d = DataOf(*this, savedDataController);
  return d ? d->inventory.GetCount(SavedDataTUType::CURRENCY) : 0;
}

void AppController::Save() {
  if (SavedDataController* s = savedDataController.get()) s->SaveData();
}

// The credit is stored before the event, so a listener that calls GetCurrencies reads the new
// balance.
void AppController::WinCurrencies(int32_t count) {
  if (SavedData* d = DataOf(*this, savedDataController)) d->inventory.AddReward(SavedDataTUType::CURRENCY, count);
  Save();
  onCurrenciesChanged.Invoke();
}

void AppController::RegisterBestScore() {
  CoreController* core = coreGame.get();
  ScoreController* score = core ? core->scoreController.get() : nullptr;
  if (!score) return;
  // An equal score is no record: with a best of 50, another 50 neither saves nor raises the event,
  // while 51 does both.
  if (score->Score > GetBestScore()) {
    if (SavedData* d = DataOf(*this, savedDataController))
      d->inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, score->Score);
    Save();
    onBestScoreChanged.Invoke();
  }
}

void AppController::OnGameStarted() {}

void AppController::OnGameEnded() {
  if (SavedData* d = DataOf(*this, savedDataController)) AdvanceLevel(*d);
  RegisterBestScore();
  // RegisterBestScore saves only when the record falls, so this call is what stores the level
  // advance after an ordinary victory.
  Save();
  onLevelCleared.Invoke();
}

// The saved level is left alone, so the next warm-up offers the same level. After a revive this
// can run again in the same game, and a higher score then replaces the one recorded first.
void AppController::OnGameOver() { RegisterBestScore(); }

void AppController::OnWinCurrency(int32_t count, engine::Transform*) { WinCurrencies(count); }

// The data is wiped before the events so that their listeners read the reset values, and Quit
// comes last so that the warm-up uses the reset level.
void AppController::ResetData() {
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) bridge->SetPlayerCohort(std::nullopt);
  world()->platform().Prefs().DeleteAll();
  if (SavedDataController* s = savedDataController.get()) s->ResetData();
  onCurrenciesChanged.Invoke();
  onLevelChanged.Invoke();
  onCohortChanged.Invoke();
  Quit();
}

void AppController::SetPlayerCohort(std::string cohort) {
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) bridge->SetPlayerCohort(cohort);
  // Cached feature answers belong to the previous cohort. They are dropped after the new cohort is
  // set and before the event, so a listener that asks for a feature gets an answer for the new
  // one.
  if (auto* features = Nerak::Toolkit::ABTests::ABFeaturesController::Instance()) features->ClearCache();
  onCohortChanged.Invoke();
  Quit();
}

// Advances the save as a victory does, with the same stop at the limit, but registers no score and
// raises onLevelChanged instead of onLevelCleared.
void AppController::DebugNextLevel() {
  if (SavedData* d = DataOf(*this, savedDataController)) AdvanceLevel(*d);
  Save();
  onLevelChanged.Invoke();
  Quit();
}

void AppController::DebugRich() {
  // Added to the balance, not set: 250 coins become 100250.
  if (SavedData* d = DataOf(*this, savedDataController)) d->inventory.AddReward(SavedDataTUType::CURRENCY, 100000);
  Save();
  onCurrenciesChanged.Invoke();
}

void AppController::DebugPoor() {
  if (SavedData* d = DataOf(*this, savedDataController)) d->inventory.SetCount(SavedDataTUType::CURRENCY, 0);
  Save();
  onCurrenciesChanged.Invoke();
}

ENGINE_COMPONENT(AppController);
