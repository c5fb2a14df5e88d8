// The game's main scene in a headless world with its screens, pressed through the headless finger
// by the same finder the bot uses: which menus show, what the stack holds, taps by object path.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/bot/ScreenFinger.h"
#include "game/bot/Simulation.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/suspects/ScoreController.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

class ScreensFixture : public ::testing::Test {
 protected:
  std::shared_ptr<engine::Content> content =
      std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  bot::Simulation sim{content, {}, 7};
  engine::World& world = sim.world();
  engine::World::Scope scope{world};
  bot::ScreenFinger& finger = sim.screens();
  engine::HeadlessPlatform& platform = sim.platform();
  AppController& app = sim.app();
  CoreController& core = sim.core();
  Nerak::Toolkit::UI::UIMenusController* menus = world.FindFirst<Nerak::Toolkit::UI::UIMenusController>();
  int warmups = 0;

  ScreensFixture() {
    world.logger().console = false;
    core.onWarmup.AddListener([this] { ++warmups; });
  }

  // The menus whose objects are active (a hidden menu goes once its hide animation has run).
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (auto& m : menus->AllSubMenus)
      if (m && m->gameObject().activeSelf()) out.push_back(m->gameObject().name);
    return out;
  }
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    for (auto& m : menus->popupStack) out.push_back(m ? m->gameObject().name : "(gone)");
    return out;
  }
  bool Active(const char* path) const { return finger.Find(path) != nullptr; }
  // Lets the show and hide animations run.
  void Settle(float seconds = 0.3f) { world.RunSeconds(seconds); }
  void Tap(const char* path) { ASSERT_TRUE(finger.Tap(path)) << path << " cannot be pressed"; }
  void Back() {
    platform.PressBackKey();
    world.Step();
  }
  // The main menu's play control: pressed (the game starts on the way down) and let go.
  void Play() {
    Tap("MainMenu/Safe/Play");
    Settle();
  }
  void SetScore(int64_t score) { core.scoreController->Score = score; }
  // Closes a fake video ad once its close control shows.
  void FinishVideo(const char* video) {
    const std::string close = std::string(video) + "/Safe/Close";
    for (int i = 0; i < 600 && !finger.CanPress(close); ++i) world.Step();
    Tap(close.c_str());
  }
};
