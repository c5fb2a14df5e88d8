// The bot playing level after level through the real screens, one frame at a time, for a program
// that runs its own frame loop (the window, the browser page): the main menu's play control
// pressed with the screen finger, the bot steering, the line-up and the outcome noticed, the result
// screen's control pressed after a few seconds, and the levels counted. The caller steps the world.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class World;
class ScriptedFinger;
}  // namespace engine
class AppController;
class CoreController;

namespace bot {

class Bot;
class ScreenFinger;

// The main menu's first frame, with the saved level warmed up behind it, then `levelsOn` levels
// further on. Null (and nothing stepped) when the scene has no application controller with a core
// game to play.
AppController* StartAtLevel(engine::World& world, int levelsOn);

class Autoplay {
 public:
  enum class Phase { Menu, Playing, Lineup, Ended };

  // `core` is the game played; `finger` the one the platform reads.
  Autoplay(engine::World& world, engine::ScriptedFinger& finger, CoreController& core);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Seconds the result screen is shown before its control is pressed.
  double resultSeconds = 2.5;
  // Called during the step in which the runner reaches the line-up, and the level ends.
  std::function<void()> onLineup;
  std::function<void(bool won)> onOutcome;

  // Before every world step: where the finger is during the next frame, and the screens' controls.
  void BeforeStep();

  Phase phase() const;
  // Unscaled seconds since the phase began.
  double PhaseSeconds() const;
  // The outcome of the level that ended last.
  bool wonLast() const;
  // Levels played and left through their result screen.
  int played() const;
  // The line-up's frames: from the runner's entry to two seconds after the outcome, of a level that
  // reached it.
  bool InLineup() const;

 private:
  struct State;
  engine::World& world_;
  CoreController& core_;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<ScreenFinger> screens_;
  // shared with the core game's listeners, which outlive the driver
  std::shared_ptr<State> s_;
};

}  // namespace bot
