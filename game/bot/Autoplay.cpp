// The bot's levels, frame by frame.
#include "game/bot/Autoplay.h"

#include <optional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/bot/Bot.h"
#include "game/bot/ScreenFinger.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"

namespace bot {

namespace {
constexpr const char* kMenuPlay = "MainMenu/Safe/Play";
// seconds after the outcome that still belong to the line-up's frames
constexpr double kLineupAfterOutcome = 2.0;
}  // namespace

AppController* StartAtLevel(engine::World& world, int levelsOn) {
  engine::World::Scope scope(world);
  AppController* app = world.FindFirst<AppController>();
  if (!app || !app->coreGame.get()) return nullptr;
  world.Step();
  for (int i = 0; i < levelsOn; ++i) app->DebugNextLevel();
  return app;
}

struct Autoplay::State {
  Autoplay* owner = nullptr;  // null once the driver is gone
  Phase phase = Phase::Menu;
  double phaseStart = 0;
  bool won = false;
  bool reachedLineup = false;  // the level playing (or just ended) reached its line-up
  int played = 0;
};

Autoplay::Autoplay(engine::World& world, engine::ScriptedFinger& finger, CoreController& core)
    : world_(world),
      core_(core),
      bot_(std::make_unique<Bot>(world, finger)),
      screens_(std::make_unique<ScreenFinger>(world, finger)),
      s_(std::make_shared<State>()) {
  engine::World::Scope scope(world);
  s_->owner = this;
  auto s = s_;
  engine::World* w = &world;
  core.onReachEndZone.AddListener([s, w] {
    s->phase = Phase::Lineup;
    s->phaseStart = w->time().unscaledTime;
    s->reachedLineup = true;
    if (s->owner && s->owner->onLineup) s->owner->onLineup();
  });
  auto ended = [s, w](bool won) {
    s->phase = Phase::Ended;
    s->won = won;
    s->phaseStart = w->time().unscaledTime;
    if (s->owner && s->owner->onOutcome) s->owner->onOutcome(won);
  };
  core.onGameWon.AddListener([ended] { ended(true); });
  core.onGameOver.AddListener([ended] { ended(false); });
}

Autoplay::~Autoplay() { s_->owner = nullptr; }

void Autoplay::BeforeStep() {
  engine::World::Scope scope(world_);
  State& s = *s_;
  if (s.phase == Phase::Menu) {
    // the main menu's play control starts the game as the finger goes down; the same finger runs
    engine::GameObject* play = screens_->Find(kMenuPlay);
    if (auto at = play ? screens_->PointOn(*play) : std::nullopt) {
      bot_->BeginLevel(core_, 0xB07 + s.played, *at);
      s.phase = Phase::Playing;
      s.reachedLineup = false;
    }
  }
  if (s.phase == Phase::Ended && PhaseSeconds() > resultSeconds) {
    // the result screen's own controls, as a player leaves it: collect (or continue) after a win,
    // back to the menu after a loss; the next level starts once the play control can be reached
    bot_->EndLevel();
    if (!s.won && screens_->CanPress("GameOver/Safe/Revive/NoThanks")) screens_->Tap("GameOver/Safe/Revive/NoThanks");
    const char* leave = !s.won ? "GameOver/Safe/Retry/Menu"
                        : screens_->CanPress("Victory/Safe/Collect") ? "Victory/Safe/Collect"
                                                                      : "Victory/Safe/Continue";
    if (screens_->CanPress(leave) && screens_->Tap(leave)) {
      s.phase = Phase::Menu;
      ++s.played;
    }
  }
  if (s.phase != Phase::Menu) bot_->Tick();
}

Autoplay::Phase Autoplay::phase() const { return s_->phase; }
double Autoplay::PhaseSeconds() const { return world_.time().unscaledTime - s_->phaseStart; }
bool Autoplay::wonLast() const { return s_->won; }
int Autoplay::played() const { return s_->played; }

bool Autoplay::InLineup() const {
  return s_->reachedLineup &&
         (s_->phase == Phase::Lineup || (s_->phase == Phase::Ended && PhaseSeconds() < kLineupAfterOutcome));
}

}  // namespace bot
