// The screens as a player's finger meets them: a control is found by the name of its object (a
// path's last names, "GameOver/Safe/Retry/RetryButton"), shown and on top where the interface's
// ray-cast says so, and pressed with the headless finger, one frame down and one frame up.
#pragma once
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class World;
class ScriptedFinger;
class GameObject;
}  // namespace engine

namespace bot {

class ScreenFinger {
 public:
  ScreenFinger(engine::World& world, engine::ScriptedFinger& finger) : world_(world), finger_(finger) {}

  // The active object whose path ends with `path` (hierarchy order); null when there is none.
  engine::GameObject* Find(std::string_view path) const;
  // A point where a touch reaches `control` first (`preferred` when a touch there does, else the
  // control's centre); nothing when something else lies over it, or it takes no touches.
  std::optional<engine::Vector2> PointOn(const engine::GameObject& control,
                                         std::optional<engine::Vector2> preferred = std::nullopt) const;
  // The control is shown and a touch can reach it.
  bool CanPress(std::string_view path) const;
  // A tap on the control: down for one frame, up the next (two frames run). False, with nothing
  // pressed, when the control cannot be reached.
  bool Tap(std::string_view path);

 private:
  engine::World& world_;
  engine::ScriptedFinger& finger_;
};

// Turns the fake ads provider behind the publisher bridge on (a development switch), with the debug
// panel's switch showing it. False when the scene has no bridge.
bool UseFakeAds(engine::World& world);

}  // namespace bot
