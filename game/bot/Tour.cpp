// The walk through every screen.
#include "game/bot/Tour.h"

#include <memory>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/bot/Bot.h"
#include "game/bot/ScreenFinger.h"
#include "game/bot/Simulation.h"
#include "game/core/AppController.h"
#include "game/core/AppSettings.h"
#include "game/core/CoreController.h"
#include "game/ui/UIMainMenu.h"

namespace bot {

namespace {

constexpr const char* kPlay = "MainMenu/Safe/Play";
constexpr const char* kDebug = "Debug/Safe/Panel/Open";
// seconds from the line-up's entry to its picture: the first suspect between its two gates
constexpr double kLineupShotDelay = 0.25;
// frames from the result screen's first control to its picture: the camera has glided to the end view
constexpr int kEndFramingSteps = 100;

class Walk {
 public:
  Walk(Simulation& sim, const std::function<void(const std::string&)>& at)
      : sim_(sim), w_(sim.world()), screens_(sim.screens()), at_(at) {
    // the game keeps its listeners after the walk: they hold the flags, not the walk
    CoreController& core = sim.core();
    auto f = flags_;
    core.onGameWon.AddListener([f] { f->outcome = Outcome::Won; });
    core.onGameOver.AddListener([f] { f->outcome = Outcome::Lost; });
    core.onRevive.AddListener([f] { f->outcome = Outcome::None; });
    core.onReachEndZone.AddListener([f] { f->lineup = true; });
    // the moments the in-game screen answers: a plain clue fills the gauge, a revealed trait pops
    // the sketch (and the detective levels up)
    core.onDidGetClue.AddListener([f](GoodPickup*, bool revealed) {
      if (!revealed && f->clueFrame < 0) f->clueFrame = 0;
    });
    core.onDidUpgradeHint.AddListener([f] {
      if (f->revealFrame < 0) f->revealFrame = 0;
    });
    sim.app().onGameExited.AddListener([f] { f->exited = true; });
  }

  std::vector<std::string> Run() {
    Menu();
    Settings();
    Debug();
    // levels until both a victory and a game over were seen, then the same with the fake ads
    for (int i = 0; i < 24 && !(seen("victory") && seen("gameover")); ++i) Level(i == 0);
    if (!seen("victory") || !seen("gameover")) throw std::runtime_error("the tour saw no victory and game over in 24 levels");
    if (!seen("hint-filling") || !seen("hint-revealed"))
      throw std::runtime_error("the tour saw no clue picked up and no trait revealed");
    if (!UseFakeAds(w_)) throw std::runtime_error("the scene has no publisher bridge for the fake ads");
    fakeAds_ = true;
    for (int i = 0; i < 24 && !(seen("revive") && seen("gauge")); ++i) Level(false);
    if (!seen("revive") || !seen("gauge")) throw std::runtime_error("the tour saw no revive offer and gauge in 24 levels");
    return stops_;
  }

  // The short scripted game of the screenshots: the main menu, the settings, the debug panel, a
  // level run to its line-up and won, the next one lost on purpose.
  std::vector<std::string> Shots() {
    shots_ = true;
    Menu();
    Settings();
    Debug();
    Level(true);
    if (!seen("victory")) throw std::runtime_error("the first level of the screenshots was not won");
    sim_.bot().arrestWrong = true;
    Level(false);
    sim_.bot().arrestWrong = false;
    if (!seen("gameover")) throw std::runtime_error("the level lost on purpose did not end in a game over");
    return stops_;
  }

 private:
  enum class Outcome { None, Won, Lost };
  struct Flags {
    Outcome outcome = Outcome::None;
    bool exited = false;
    bool lineup = false;  // the runner has reached the line-up
    int clueFrame = -1, revealFrame = -1;  // frames since the first such moment, -1 before it
  };

  bool seen(const std::string& name) const {
    for (auto& s : stops_)
      if (s == name) return true;
    return false;
  }
  void Stop(const std::string& name) {
    stops_.push_back(name);
    if (at_) at_(name);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) w_.Step();
  }
  bool Shown(const char* path) const { return screens_.Find(path) != nullptr; }
  template <class P>
  void WaitFor(P&& done, const std::string& what, float seconds = 30.f) {
    const double end = w_.time().unscaledTime + seconds;
    while (!done()) {
      if (w_.time().unscaledTime > end) throw std::runtime_error("the tour waited in vain for " + what);
      w_.Step();
    }
  }
  void WaitToPress(const std::string& path) {
    WaitFor([&] { return screens_.CanPress(path); }, path);
  }
  void Tap(const std::string& path) {
    WaitToPress(path);
    screens_.Tap(path);
  }
  void Back() {
    sim_.platform().PressBackKey();
    w_.Step();
  }
  // Shows a screen settled: its show animation done.
  void Settle() { Steps(20); }

  void Menu() {
    WaitToPress(kPlay);
    Settle();
    Stop("menu");
  }

  void Settings() {
    Tap("MainMenu/Safe/Settings");
    WaitToPress("Settings/Safe/Card/Rows/Sound/Switch");
    Settle();
    Stop("settings");
    if (shots_) {
      Back();
      WaitFor([&] { return !Shown("Screens/Settings"); }, "the back key to close the settings");
      return;
    }
    // where consent rules apply the publisher says so, and the card makes room for the privacy row
    engine::GameObject* screen = screens_.Find("Screens/Settings");
    auto* menu = screen ? screen->GetComponent<UISettings>() : nullptr;
    if (!menu) throw std::runtime_error("the settings screen has no settings menu");
    menu->GdprApplicabilityCallback(true);
    WaitToPress("Settings/Safe/Card/Rows/Privacy");
    Steps(2);
    Stop("settings-privacy");
    menu->GdprApplicabilityCallback(false);
    Steps(2);
    AppSettings* settings = AppSettings::Instance();
    const bool sound = settings && settings->AudioEnabled();
    Tap("Settings/Safe/Card/Rows/Sound/Switch");
    if (!settings || settings->AudioEnabled() == sound) throw std::runtime_error("the sound switch changed nothing");
    Tap("Settings/Safe/Card/Rows/Sound/Switch");
    // the back key closes the settings and leaves the menu under them
    Back();
    WaitFor([&] { return !Shown("Screens/Settings"); }, "the back key to close the settings");
    if (!Shown("Screens/MainMenu")) throw std::runtime_error("the back key closed the main menu as well");
  }

  void Debug() {
    for (int i = 0; i < 4; ++i) screens_.Tap("Debug/Safe/Corner");  // four quick taps
    WaitToPress(std::string(kDebug) + "/Password/Field");
    if (!shots_) Stop("debug-password");
    screens_.Tap(std::string(kDebug) + "/Password/Field");
    sim_.platform().TypeText("qeft");
    Steps(2);
    Tap(std::string(kDebug) + "/Password/Submit");
    WaitToPress(std::string(kDebug) + "/Protected/Levels");
    if (shots_) Settle();
    Stop("debug");
    if (shots_) {
      Tap(std::string(kDebug) + "/Close");
      WaitFor([&] { return !Shown(kDebug); }, "the debug panel to close");
      WaitToPress(kPlay);
      return;
    }
    Tap(std::string(kDebug) + "/Protected/Levels");
    WaitFor([&] { return Shown("Debug/Safe/Picker/Safe/Panel/List/Content/Entry"); }, "the level picker");
    Settle();
    Stop("debug-levels");
    Back();
    WaitFor([&] { return !Shown("Debug/Safe/Picker"); }, "the back key to close the level picker");
    Tap(std::string(kDebug) + "/Protected/Cohorts");
    WaitFor([&] { return Shown("Debug/Safe/Picker/Safe/Panel/List/Content/Entry"); }, "the cohort picker");
    Settle();
    Stop("debug-cohorts");
    Back();
    WaitFor([&] { return !Shown("Debug/Safe/Picker"); }, "the back key to close the cohort picker");
    Tap(std::string(kDebug) + "/Languages/Language_fr");
    Settle();
    Stop("debug-french");
    Tap(std::string(kDebug) + "/Languages/Language_en");
    Tap(std::string(kDebug) + "/Close");
    WaitFor([&] { return !Shown(kDebug); }, "the debug panel to close");
    WaitToPress(kPlay);
  }

  // The fake videos that show: a look at them, then their close control once it appears.
  void Videos() {
    if (!fakeAds_) return;
    for (const char* video : {"Ads/Interstitial", "Ads/Rewarded"}) {
      if (!Shown(video)) continue;
      Steps(60);
      Stop(std::string("video-") + (video[4] == 'I' ? "interstitial" : "rewarded"));
      Tap(std::string(video) + "/Safe/Close");
    }
  }

  void WaitForNextLevel() {
    WaitFor([&] { return flags_->exited; }, "the main menu after leaving");
    WaitToPress(kPlay);
  }

  void Level(bool first) {
    WaitToPress(kPlay);
    engine::GameObject* play = screens_.Find(kPlay);
    auto at = screens_.PointOn(*play, engine::Vector2(w_.input().screenWidth * 0.5f, w_.input().screenHeight * 0.4f));
    if (!at) throw std::runtime_error("the play control cannot be reached");
    flags_->outcome = Outcome::None;
    flags_->exited = false;
    flags_->lineup = false;
    Bot& bot = sim_.bot();
    bot.BeginLevel(sim_.core(), 1000 + level_++, *at);
    bool pausedOnce = !first;
    bool lineupShot = !first || !shots_;
    const double start = w_.time().time;
    double lineupAt = 0;
    while (true) {
      bot.Tick();
      w_.Step();
      if (!shots_) Moments();
      if (!pausedOnce && w_.time().time - start > (shots_ ? 4.0 : 2.5)) {
        pausedOnce = true;
        if (shots_) {
          Stop("running");
        } else {
          Stop("ingame");
          Pause(bot);
        }
      }
      // the suspects a moment after the line-up's entry, with the camera turned to them
      if (!lineupShot && flags_->lineup) {
        if (lineupAt == 0) lineupAt = w_.time().time;
        if (w_.time().time - lineupAt > kLineupShotDelay && flags_->outcome == Outcome::None) {
          lineupShot = true;
          Stop("lineup");
        }
      }
      if (flags_->outcome == Outcome::None) {
        if (w_.time().time - start > 600.0) throw std::runtime_error("a level of the tour never ended");
        continue;
      }
      bot.EndLevel();
      if (flags_->outcome == Outcome::Won) {
        Victory();
        return;
      }
      if (!GameOver()) return;  // left for the menu
      // revived: the finger goes down again and the level goes on
      WaitFor([&] { return Shown("Screens/CoreGame"); }, "the in-game screen after the revive");
      Settle();
      Stop("revived");
      bot.Resume();
    }
  }

  // A few frames into the moment: the gauge on its way up, the sketch at the top of its pop.
  void Moments() {
    Flags& f = *flags_;
    if (f.clueFrame >= 0 && !seen("hint-filling") && ++f.clueFrame == 14) Stop("hint-filling");
    if (f.revealFrame >= 0 && !seen("hint-revealed") && ++f.revealFrame == 6) Stop("hint-revealed");
  }

  // The leave control freezes the game and asks; the back key says no and the game goes on.
  void Pause(Bot& bot) {
    bot.EndLevel();
    w_.Step();
    Tap("CoreGame/Safe/LeaveLevel");
    WaitFor([&] { return Shown("Screens/QuitPopup"); }, "the leave popup");
    Settle();
    if (w_.time().timeScale != 0.f) throw std::runtime_error("the game goes on behind the leave popup");
    Stop("quit-popup");
    Back();
    WaitFor([&] { return !Shown("Screens/QuitPopup"); }, "the back key to close the leave popup");
    if (w_.time().timeScale != 1.f) throw std::runtime_error("the game stayed frozen after the leave popup");
    bot.Resume();
  }

  void Victory() {
    Videos();
    if (screens_.CanPress("Victory/Safe/Gauge/Button") || Shown("Victory/Safe/Gauge")) {
      WaitToPress("Victory/Safe/Gauge/Button");
      Settle();
      Stop("gauge");
      const int64_t before = sim_.app().GetCurrencies();
      screens_.Tap("Victory/Safe/Gauge/Button");
      Steps(10);
      Stop("gauge-frozen");
      WaitFor([&] { return Shown("Ads/Rewarded"); }, "the rewarded video of the multiplier");
      Videos();
      WaitForNextLevel();
      if (sim_.app().GetCurrencies() <= before) throw std::runtime_error("the multiplied coins were not paid");
      return;
    }
    if (Shown("Victory/Safe/Continue")) {
      Settle();
      Stop("victory-nothing");
      Tap("Victory/Safe/Continue");
      WaitForNextLevel();
      return;
    }
    WaitToPress("Victory/Safe/Collect");
    Steps(shots_ ? kEndFramingSteps : 40);  // the score has counted up
    if (!seen("victory")) Stop("victory");
    if (shots_) {
      Tap("Victory/Safe/Collect");
      WaitForNextLevel();
      return;
    }
    const int64_t before = sim_.app().GetCurrencies();
    screens_.Tap("Victory/Safe/Collect");
    Steps(12);
    if (!seen("coins")) Stop("coins");
    // the collect pause over, the first coins land on the coin display while the others fly
    Steps(30);
    if (!seen("coins-landing")) Stop("coins-landing");
    WaitForNextLevel();
    if (sim_.app().GetCurrencies() <= before) throw std::runtime_error("the collected coins were not paid");
  }

  // True when the level was revived.
  bool GameOver() {
    Videos();
    if (Shown("GameOver/Safe/Revive")) {
      Steps(40);  // the ring drains a little
      Stop("revive");
      Tap("GameOver/Safe/Revive/ReviveButton");
      WaitFor([&] { return Shown("Ads/Rewarded"); }, "the rewarded video of the revive");
      Videos();
      return true;
    }
    WaitToPress("GameOver/Safe/Retry/RetryButton");
    Steps(shots_ ? kEndFramingSteps : 20);
    if (!seen("gameover")) Stop("gameover");
    // the menu control goes back to the main menu, the retry control plays the level again at once
    Tap("GameOver/Safe/Retry/Menu");
    WaitForNextLevel();
    return false;
  }

  Simulation& sim_;
  engine::World& w_;
  ScreenFinger& screens_;
  const std::function<void(const std::string&)>& at_;
  std::vector<std::string> stops_;
  std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();
  bool fakeAds_ = false;
  bool shots_ = false;  // the screenshots' script: fewer stops
  int level_ = 0;
};

}  // namespace

const std::vector<std::string>& TourStops() {
  static const std::vector<std::string> stops{"menu", "settings", "settings-privacy", "debug-password", "debug", "debug-levels",
                                              "debug-cohorts", "debug-french", "hint-filling", "hint-revealed", "ingame",
                                              "quit-popup", "victory", "coins", "coins-landing", "gameover", "video-interstitial", "revive",
                                              "video-rewarded", "revived", "gauge", "gauge-frozen"};
  return stops;
}

std::vector<std::string> RunTour(Simulation& sim, const std::function<void(const std::string&)>& at) {
  engine::World::Scope scope(sim.world());
  Walk walk(sim, at);
  return walk.Run();
}

const std::vector<std::string>& ShotStops() {
  static const std::vector<std::string> stops{"menu", "settings", "debug", "running", "lineup", "victory", "gameover"};
  return stops;
}

std::vector<std::string> RunShots(Simulation& sim, const std::function<void(const std::string&)>& at) {
  engine::World::Scope scope(sim.world());
  Walk walk(sim, at);
  return walk.Shots();
}

}  // namespace bot
