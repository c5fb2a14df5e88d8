// A walk through every screen of the game with the headless finger, as a curious player would
// take it: the main menu, the settings (also as
// where consent rules apply) and the back key, the debug panel (its tap rule, password,
// pickers and language row), a level with the leave popup and the moments its screen answers (the
// hint gauge filling, a revealed trait), a victory with its coins landing, a game over,
// and with the fake ads on the interstitials, the revive offer and the multiplier gauge. Each
// screen reached is handed by name to `at` (a screenshot, a check); a screen that does not come,
// or a control that cannot be pressed, ends the walk with an error naming it.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace bot {

class Simulation;

// The names handed to `at`, in the order a complete walk reaches them.
const std::vector<std::string>& TourStops();

// Walks the game of `sim` (a fresh one: its first level ready behind the main menu); returns the
// names handed to `at`. Throws std::runtime_error on a dead end.
std::vector<std::string> RunTour(Simulation& sim, const std::function<void(const std::string&)>& at);

// The screenshots' short scripted game on the same walk: the main menu, the settings, the debug
// panel, the first level while running, at its line-up and won, then the next level lost on
// purpose. The names handed to `at`, in order:
const std::vector<std::string>& ShotStops();
std::vector<std::string> RunShots(Simulation& sim, const std::function<void(const std::string&)>& at);

}  // namespace bot
