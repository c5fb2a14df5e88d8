// The application controller over a whole game: warm-ups at the saved level, what a victory, a
// game over, coins and the debug operations write to the save file, data reset, the development
// shortcuts, and the settings switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "CoreControllerFixture.h"
#include "engine/Audio.h"
#include "engine/AudioMixer.h"
#include "engine/Files.h"
#include "engine/Physics.h"
#include "game/core/AnalyticsController.h"
#include "game/core/AppController.h"
#include "game/core/AppSettings.h"
#include "game/core/SavedDataController.h"
#include "game/suspects/ScoreController.h"
#include "toolkit/monetisation/ABFeaturesController.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/services/AudioManager.h"
#include "toolkit/services/VibrationManager.h"

namespace {

using Nerak::Toolkit::ABTests::ABFeaturesController;
using Nerak::Toolkit::ABTests::ToolkitABCohortProvider;

// The save file's exact text for untouched data: empty inventory, vibration on, audio off. It is
// compared as a string, so key order and spacing count as well.
constexpr const char* kFirstStart =
    R"({"inventory":{"keys":[],"values":[]},"vibrationEnabled":true,"audioEnabled":false})";

// The game's scene plus the application objects, built in code as the main scene lays them out.
class AppFixture : public CoreGameFixture {
 protected:
  SavedDataController* saved = nullptr;
  AppController* app = nullptr;
  ToolkitABCohortProvider* cohorts = nullptr;
  // Names of the raised events in order. Saves go into the same list as the controller's own
  // events, which lets a test check that data was written before a change was announced.
  std::vector<std::string> events;

  AppFixture() {
    auto* go = world.CreateGameObject("App");
    // The object stays inactive while components are added and wired, so they wake with their
    // references in place. The listeners are also attached before activation, so nothing raised
    // from then on is missed.
    go->SetActive(false);
    saved = go->AddComponent<SavedDataController>();
    saved->SetDataPath("save.json");
    cohorts = go->AddComponent<ToolkitABCohortProvider>();
    auto* features = go->AddComponent<ABFeaturesController>();
    features->cohortProvider = cohorts;
    auto* bridge = go->AddComponent<Nerak::MetaVantu>();
    bridge->cohortProvider = cohorts;
    app = go->AddComponent<AppController>();
    app->coreGame = core;
    app->savedDataController = saved;
    for (auto [e, name] : {std::pair{&app->onGameExited, "exited"}, {&app->onCurrenciesChanged, "currencies"},
                           {&app->onLevelChanged, "level"}, {&app->onLevelCleared, "cleared"},
                           {&app->onBestScoreChanged, "best"}, {&app->onCohortChanged, "cohort"}})
      e->AddListener([this, n = std::string(name)] { events.push_back(n); });
    saved->onStoredPlayerDataUpdated.AddListener([this] { events.push_back("save"); });
    go->SetActive(true);
  }

  // Reads what is really on disk rather than the data in memory. The marker text keeps a missing
  // file apart from an empty one.
  std::string File() { return engine::ReadFile(world.platform().DataFolder() / "save.json").value_or("<none>"); }
  void SetScore(int64_t s) { core->scoreController->Score = s; }
  // Arresting the guilty one is what wins the level. The score has to be set first, because the
  // victory itself stores it. Call Go before this, as the tests do.
  void Win(int64_t score) {
    SetScore(score);
    core->Arrest(core->guiltyDefinition);
  }
  // Reaching the end without an arrest is the game over; the score is set first for the same
  // reason as in a win.
  void Lose(int64_t score) {
    SetScore(score);
    core->ReachEnd();
  }
};

TEST_F(AppFixture, FreshInstallWarmsUpLevelZeroAndAVictoryIsSavedBeforeTheVictoryScreen) {
  // These two settings are already in place after activation, before any frame has run.
  EXPECT_EQ(world.time().targetFrameRate, 60);
  EXPECT_FALSE(world.physics().autoSyncTransforms);
  world.Step();  // first frame: Quit
  EXPECT_EQ(events, (std::vector<std::string>{"exited", "save"}));  // the first access wrote initial data
  EXPECT_EQ(File(), kFirstStart);
  EXPECT_TRUE(InState(core->GS_WARMUP));
  EXPECT_EQ(core->CurrentLevelIdx, 0);

  // The file is copied inside the listener, at the moment the event is raised. Reading it after
  // the win could not tell a save made before the event from one made after it.
  std::string fileWhenCleared;
  app->onLevelCleared.AddListener([&] { fileWhenCleared = File(); });
  events.clear();
  app->Go();
  Win(120);
  // One victory writes the file twice, with the best score announced in between, and the cleared
  // event comes last, when everything is on disk.
  EXPECT_EQ(events, (std::vector<std::string>{"save", "best", "save", "cleared"}));
  // Keys and values are parallel arrays: type 11 goes with 1, the new level index, and type 10
  // with 120, the best score.
  const char* victory =
      R"({"inventory":{"keys":[{"type":11,"id":""},{"type":10,"id":""}],"values":[1,120]},"vibrationEnabled":true,"audioEnabled":false})";
  EXPECT_EQ(fileWhenCleared, victory);
  EXPECT_EQ(app->GetPlayerLevel(), 1);
  EXPECT_EQ(app->GetBestScore(), 120);

  // the victory screen pays the coins through the level's currencies
  events.clear();
  core->WinCurrenciesRaw(25);
  EXPECT_EQ(events, (std::vector<std::string>{"save", "currencies"}));
  EXPECT_EQ(app->GetCurrencies(), 25);

  events.clear();
  // No save is expected here, since the new level index was already written at the victory.
  app->Quit();  // continue: the next level is built
  EXPECT_EQ(events, (std::vector<std::string>{"exited"}));
  EXPECT_EQ(core->CurrentLevelIdx, 1);
}

TEST_F(AppFixture, GameOverKeepsTheLevelAndSavesOnlyAHigherScore) {
  world.Step();
  // The record is planted directly in the saved data and written out, so the cases below start
  // from a known best score of 55.
  saved->SavedData().inventory.SetCount(SavedDataTUType::BEST_SCORE_DEFAULT, 55);
  saved->SaveData();
  const std::string before = File();
  struct Case {
    int64_t score;
    int64_t best;
    std::vector<std::string> events;
  };
  // An equal score is not a new record, so 55 against 55 writes nothing. The case with 60 must
  // stay last, because it changes the stored best and the file that the others are compared with.
  for (const Case& c : {Case{40, 55, {}}, Case{55, 55, {}}, Case{60, 60, {"save", "best"}}}) {
    SCOPED_TRACE(c.score);
    app->Quit();
    app->Go();
    // Cleared after Quit and Go, so that only the events of the game over remain.
    events.clear();
    Lose(c.score);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(app->GetBestScore(), c.best);
    EXPECT_EQ(app->GetPlayerLevel(), 0);
    if (c.events.empty()) {
      EXPECT_EQ(File(), before);
    }
  }
  app->Quit();
  EXPECT_EQ(core->CurrentLevelIdx, 0);  // the same level again
}

TEST_F(AppFixture, DebugOperations) {
  world.Step();
  events.clear();
  app->DebugRich();
  app->DebugRich();
  EXPECT_EQ(app->GetCurrencies(), 200000);
  app->DebugPoor();
  EXPECT_EQ(app->GetCurrencies(), 0);
  // Each of the three calls saves first and announces the new amount afterwards.
  EXPECT_EQ(events, (std::vector<std::string>{"save", "currencies", "save", "currencies", "save", "currencies"}));

  events.clear();
  app->DebugNextLevel();
  // The closing "exited" shows that the game was warmed up again, now on the next level.
  EXPECT_EQ(events, (std::vector<std::string>{"save", "level", "exited"}));
  EXPECT_EQ(core->CurrentLevelIdx, 1);
  // Coins brought down to zero keep their entry, type 0 with the value 0; it is not removed from
  // the inventory.
  EXPECT_EQ(File(),
            R"({"inventory":{"keys":[{"type":0,"id":""},{"type":11,"id":""}],"values":[0,1]},"vibrationEnabled":true,"audioEnabled":false})");

  // DebugPoor on a fresh inventory creates the entry at 0
  saved->ResetData();
  app->DebugPoor();
  EXPECT_TRUE(saved->SavedData().inventory.ContainsKey(SavedDataTUType::CURRENCY));

  // restart through the flag: warm-up and start, then the flag is cleared
  app->needRestart = true;
  // The flag is acted on during a frame, so one step is enough both to clear it and to start the
  // level.
  world.Step();
  EXPECT_FALSE(app->needRestart);
  EXPECT_TRUE(InState(core->GS_STARTED));
}

TEST_F(AppFixture, ResetDataClearsCohortPreferencesAndProgress) {
  world.Step();
  app->SetPlayerCohort("B");
  EXPECT_EQ(world.platform().Prefs().GetString(Nerak::PelloqAdapter::CURRENT_COHORT_SAVE_KEY, "?"), "B");
  // An unrelated key, to show that the reset wipes all preferences and not just the cohort.
  world.platform().Prefs().SetString("other", "x");
  app->Go();
  Win(90);
  core->WinCurrenciesRaw(30);
  // Both switches are set to the opposite of their first-start values, so the file comparison
  // below proves that the reset restores them.
  saved->SavedData().vibrationEnabled = false;
  saved->SavedData().audioEnabled = true;

  events.clear();
  app->ResetData();
  // The reset data is saved before any listener hears of it, and the warm-up comes last, so the
  // level is rebuilt from the cleared progress.
  EXPECT_EQ(events, (std::vector<std::string>{"save", "currencies", "level", "cohort", "exited"}));
  EXPECT_EQ(File(), kFirstStart);
  EXPECT_FALSE(world.platform().Prefs().HasKey("other"));
  EXPECT_FALSE(world.platform().Prefs().HasKey(Nerak::PelloqAdapter::CURRENT_COHORT_SAVE_KEY));
  EXPECT_FALSE(cohorts->currentCohort.has_value());  // drawn again at the next question
  EXPECT_EQ(app->GetPlayerLevel(), 0);
  EXPECT_EQ(app->GetCurrencies(), 0);
  EXPECT_EQ(app->GetBestScore(), 0);
  EXPECT_EQ(core->CurrentLevelIdx, 0);
  EXPECT_TRUE(InState(core->GS_WARMUP));
}

TEST_F(AppFixture, CohortChangeClearsTheFeatureCacheAndWarmsUpAgain) {
  world.Step();
  auto* features = ABFeaturesController::Instance();
  // Gives the cache an entry, otherwise finding it empty afterwards would prove nothing.
  features->CacheValue("Ads_Banner", true);
  events.clear();
  app->SetPlayerCohort("A");
  EXPECT_TRUE(features->features.empty());
  EXPECT_EQ(cohorts->GetPlayerCohort(), "A");
  // There is no "save" here: the cohort is kept in the preferences, not in the save file.
  EXPECT_EQ(events, (std::vector<std::string>{"cohort", "exited"}));
}

TEST_F(AppFixture, AWonAndALostLevelAreReportedInOrder) {
  auto* analytics = world.CreateGameObject("Analytics")->AddComponent<AnalyticsController>();
  analytics->app = app;
  world.Step();  // both start: the saved level is warmed up and the reports are subscribed
  // Drops the calls made while starting up, so the list begins with the first Go.
  platform.ClearCalls();
  // Keeps two channels in the order the calls were made, so the order between publisher and
  // analytics is checked too.
  auto reports = [&] {
    std::vector<std::string> out;
    for (auto& c : platform.calls())
      if (c.channel == "publisher" || c.channel == "analytics") out.push_back(engine::ToString(c));
    return out;
  };

  app->Go();
  Win(120);
  app->Quit();
  app->Go();
  // The score is 4294967296 + 35 = 4294967331, which reaches both reports as 35. Level names count
  // from one: index 0 was reported as "level_1", and the win moved on to index 1, "level_2".
  Lose((int64_t{1} << 32) + 35);  // beyond 32 bits: its low 32 bits are reported
  EXPECT_EQ(reports(), (std::vector<std::string>{
                           "publisher:sdk.GameStarted(\"level_1\")",
                           "analytics:sdk.ProgressionEvent(\"Start\", \"game\")",
                           "publisher:sdk.GameFinished(true, 120, \"level_1\")",
                           "analytics:sdk.ProgressionEvent(\"Complete\", \"game\", 120)",
                           "publisher:sdk.GameStarted(\"level_2\")",
                           "analytics:sdk.ProgressionEvent(\"Start\", \"game\")",
                           "publisher:sdk.GameFinished(false, 35, \"level_2\")",
                           "analytics:sdk.ProgressionEvent(\"Fail\", \"game\", 35)",
                       }));
}

// A save at the 64-bit edge: the last level index stays the last (no wrap to a negative level),
// its report names the level exactly, and coins keep the inventory's documented wrap.
TEST_F(AppFixture, TheLastLevelIndexNeverWraps) {
  constexpr int64_t kLast = std::numeric_limits<int64_t>::max();
  auto* analytics = world.CreateGameObject("Analytics")->AddComponent<AnalyticsController>();
  analytics->app = app;
  // Planted before the first step, because that is when the saved level is read for the warm-up.
  saved->SavedData().inventory.SetCount(SavedDataTUType::LEVEL_IDX, kLast);
  saved->SavedData().inventory.SetCount(SavedDataTUType::CURRENCY, kLast);
  world.Step();
  EXPECT_EQ(core->CurrentLevelIdx, kLast);
  platform.ClearCalls();
  app->Go();
  // A win normally adds one to the level index; at the maximum it has to stay where it is, and the
  // same holds for the debug step below.
  Win(10);
  EXPECT_EQ(app->GetPlayerLevel(), kLast);
  app->DebugNextLevel();
  EXPECT_EQ(app->GetPlayerLevel(), kLast);
  EXPECT_EQ(core->CurrentLevelIdx, kLast);
  // The name is the index plus one, 9223372036854775808, which no longer fits in a signed 64-bit
  // integer.
  EXPECT_EQ(engine::ToString(platform.CallsOn("publisher").front()), "publisher:sdk.GameStarted(\"level_9223372036854775808\")");
  // Coins differ from the level on purpose: the largest value plus one becomes the smallest.
  core->WinCurrenciesRaw(1);
  EXPECT_EQ(app->GetCurrencies(), std::numeric_limits<int64_t>::min());
}

// Development shortcuts without a game: only the saved level shows what ran.
TEST(AppControllerKeysTest, ShortcutsOnlyInADevelopmentBuild) {
  // Each kind of build gets a fresh world, so a level gained in one pass cannot show up in the
  // other.
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    engine::HeadlessOptions o;
    o.developmentBuild = dev;
    engine::World world{std::make_unique<engine::HeadlessPlatform>(o)};
    engine::World::Scope scope{world};
    world.logger().console = false;
    auto* go = world.CreateGameObject("App");
    go->SetActive(false);
    auto* saved = go->AddComponent<SavedDataController>();
    saved->SetDataPath("save.json");
    auto* app = go->AddComponent<AppController>();
    app->savedDataController = saved;
    go->SetActive(true);
    world.Step();
    auto& platform = world.platformAs<engine::HeadlessPlatform>();
    platform.PressKey('u');
    world.Step();
    EXPECT_EQ(app->GetPlayerLevel(), dev ? 1 : 0);
    platform.PressKey('r');
    world.Step();
    // In a build that is not for development the key leaves the flag unset, so the same line
    // checks both cases.
    EXPECT_EQ(app->needRestart, dev);  // set this frame, acted on in the next
    world.Step();
    EXPECT_FALSE(app->needRestart);
  }
}

TEST(AppSettingsTest, SwitchesApplyToTheServicesAndPersist) {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  world.logger().console = false;
  // Both switches are the opposite of the first-start values and the inventory is left out, so the
  // reader has to cope with a partial file.
  ASSERT_TRUE(engine::WriteFileAtomic(world.platform().DataFolder() / "save.json",
                                      R"({"vibrationEnabled":false,"audioEnabled":true})"));
  auto mixer = engine::AudioMixer::Create(
      {{"Master", "", 0.f, ""}, {"Music", "Master", 0.f, "MusicVolume"}, {"SFX", "Master", 0.f, "SFXVolume"}});
  auto volume = [&](const char* p) {
    // Starts at 1, a value not expected anywhere in this test, so a lookup that leaves it
    // untouched fails the comparison.
    float v = 1.f;
    mixer->GetFloat(p, v);
    return v;
  };
  auto* go = world.CreateGameObject("Settings");
  go->SetActive(false);
  auto* saved = go->AddComponent<SavedDataController>();
  saved->SetDataPath("save.json");
  auto* audio = go->AddComponent<Nerak::Toolkit::AudioManager>();
  audio->mixer = mixer;
  audio->sfxVolumeParamName = "SFXVolume";
  audio->musicVolumeParamName = "MusicVolume";
  // Both volumes start silent and vibration starts on, the reverse of the saved switches, so the
  // values seen after activation can only come from applying them.
  mixer->SetFloat("SFXVolume", -100.f);
  mixer->SetFloat("MusicVolume", -100.f);
  auto* settings = go->AddComponent<AppSettings>();
  settings->savedDataController = saved;
  settings->audioManager = audio;
  Nerak::Toolkit::VibrationManager::settings().Enabled = true;
  go->SetActive(true);  // creation applies the saved switches
  EXPECT_FALSE(Nerak::Toolkit::VibrationManager::settings().Enabled);
  EXPECT_EQ(volume("SFXVolume"), 0.f);
  EXPECT_EQ(volume("MusicVolume"), 0.f);

  settings->SetAudioEnabled(false);
  EXPECT_EQ(volume("SFXVolume"), -100.f);
  EXPECT_EQ(volume("MusicVolume"), -100.f);
  settings->SetVibrationsEnabled(true);
  EXPECT_TRUE(Nerak::Toolkit::VibrationManager::settings().Enabled);
  // Switching audio off and vibration on brings the data back to the first-start text, with the
  // empty inventory now written out.
  EXPECT_EQ(engine::ReadFile(world.platform().DataFolder() / "save.json").value_or(""), kFirstStart);

  // without an audio manager the value is still stored and saved
  settings->audioManager = nullptr;
  settings->SetAudioEnabled(true);
  EXPECT_TRUE(settings->AudioEnabled());
  EXPECT_NE(engine::ReadFile(world.platform().DataFolder() / "save.json").value_or("").find("\"audioEnabled\":true"),
            std::string::npos);
}

}  // namespace

namespace {
TEST_F(AppFixture, SectionTestRequestRestartsOnALevelOfThatSection) {
  world.Step();
  // A fatal check, because the next line reads the template at index 1.
  ASSERT_GE(core->CurrentLevelTemplates().size(), 2u);
  Section* tpl = core->CurrentLevelTemplates().at(1);
  // Asks for three copies of the section. The request only raises the restart flag; the level is
  // rebuilt in the next step.
  Section::TestSection(tpl, 3);
  EXPECT_TRUE(app->needRestart);
  world.Step();
  EXPECT_FALSE(app->needRestart);
  EXPECT_TRUE(InState(core->GS_STARTED));
  // the forced sections were used once, between the level's initial and final sections
  int copies = 0;
  // Compares pointers, so it counts uses of this very template and not of similar ones.
  for (Section* t : core->CurrentLevelTemplates()) copies += t == tpl;
  EXPECT_EQ(copies, 3);
  // The request is used up by the restart, so later levels are not forced.
  EXPECT_FALSE(core->debugForcedLevel.has_value());
}
}  // namespace
