// The main menu between games (play control, level counted from 1, best score, version, the
// settings control) and the settings screen (vibration and sound switches, the privacy button
// when consent rules apply, the version).
#pragma once
#include "engine/Object.h"
#include "game/ui/UIMenu.h"

class TextWrapper;
class UISettings;
namespace engine {
class GameObject;
class Toggle;
}  // namespace engine
namespace Nerak::Toolkit::UI {
class UIIncrementableCounter;
}

class UIMainMenu : public UIMenu {
 public:
  engine::Ref<TextWrapper> version;                                 // optional
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> level;      // optional
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> bestScore;  // optional
  engine::Ref<UISettings> settings;

  void Show() override;
  void Hide() override;
  void StartGame();
  void OpenSettings();

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("version", version);
    v("level", level);
    v("bestScore", bestScore);
    v("settings", settings);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("StartGame", &UIMainMenu::StartGame);
    c("OpenSettings", &UIMainMenu::OpenSettings);
  }
};

class UISettings : public UIMenu {
 public:
  engine::Ref<TextWrapper> version;             // optional
  engine::Ref<engine::Toggle> vibrationToggle;  // optional
  engine::Ref<engine::Toggle> soundsToggle;     // optional
  engine::Ref<engine::GameObject> gdprButton;

  void OnSetup() override;
  void Show() override;
  // The switches take the stored values once, at set-up.
  void InitVibrate();
  void InitSounds();
  void GdprApplicabilityCallback(bool applicable);
  void ShowGdpr();
  void ToggleVibrate(bool on);
  void ToggleAudio(bool on);

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("version", version);
    v("vibrationToggle", vibrationToggle);
    v("soundsToggle", soundsToggle);
    v("gdprButton", gdprButton);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("ShowGdpr", &UISettings::ShowGdpr);
    c("ToggleVibrate", &UISettings::ToggleVibrate);
    c("ToggleAudio", &UISettings::ToggleAudio);
  }
};
