// The main menu and the settings screen.
#include "game/ui/UIMainMenu.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Toggle.h"
#include "game/core/AppController.h"
#include "game/core/AppSettings.h"
#include "toolkit/data/VersionUtils.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIIncrementableCounter.h"
#include "toolkit/ui/UIMenusController.h"

// Fills the main menu and the settings screen from the application's stored state and passes their
// controls on. The main menu rereads level, best score and version on each Show, so it is current
// after a game. The settings switches are loaded once in OnSetup, and after that each change goes
// straight to AppSettings. The privacy button depends on an answer from the MetaVantu bridge that
// arrives through a callback.
ENGINE_COMPONENT(UIMainMenu);
ENGINE_COMPONENT(UISettings);

namespace {
// Without version data the text keeps what it had.
void WriteVersion(TextWrapper* text) {
  if (!text) return;
  if (auto v = Nerak::Toolkit::VersionUtils::GetVersionData()) text->SetText(v->GetVersionLongName());
}
}  // namespace

void UIMainMenu::Show() {
  UIMenu::Show();
  WriteVersion(version.get());
  AppController* app = appController.get();
  if (app) {
    if (auto* best = bestScore.get()) best->Init(app->GetBestScore());
    if (auto* l = level.get()) l->Init(app->GetShownLevel());  // levels are shown counting from 1
  }
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) bridge->ShowBanner();
}

void UIMainMenu::Hide() { UIMenu::Hide(); }

void UIMainMenu::StartGame() {
  if (AppController* app = appController.get()) app->Go();
}

void UIMainMenu::OpenSettings() {
  if (UISettings* s = settings.get()) s->Show();
}

// ---------------------------------------------------------------- settings

void UISettings::OnSetup() {
  InitVibrate();
  InitSounds();
}

void UISettings::InitVibrate() {
  AppSettings* s = AppSettings::Instance();
  // Set without the change notification, so that loading the stored value is not taken for a
  // change by the player and saved again.
  if (engine::Toggle* t = vibrationToggle.get(); t && s) t->SetIsOnWithoutNotify(s->VibrationsEnabled());
}

void UISettings::InitSounds() {
  AppSettings* s = AppSettings::Instance();
  if (engine::Toggle* t = soundsToggle.get(); t && s) t->SetIsOnWithoutNotify(s->AudioEnabled());
}

void UISettings::Show() {
  UIMenu::Show();
  WriteVersion(version.get());
  // Hidden until the bridge answers that consent rules apply, on each Show; with no bridge it
  // stays hidden. The callback checks the screen's reference, since the answer may come after the
  // screen is gone.
  if (engine::GameObject* b = gdprButton.get()) b->SetActive(false);
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) {
    engine::Ref<UISettings> self(this);
    bridge->RequestGdprApplicability([self](bool applicable) {
      if (self) self->GdprApplicabilityCallback(applicable);
    });
  }
}

void UISettings::GdprApplicabilityCallback(bool applicable) {
  if (engine::GameObject* b = gdprButton.get()) b->SetActive(applicable);
}

void UISettings::ShowGdpr() {
  if (Nerak::MetaVantu* bridge = Nerak::MetaVantu::Instance()) bridge->ShowGDPRSettings();
}

void UISettings::ToggleVibrate(bool on) {
  if (AppSettings* s = AppSettings::Instance()) s->SetVibrationsEnabled(on);
}

void UISettings::ToggleAudio(bool on) {
  if (AppSettings* s = AppSettings::Instance()) s->SetAudioEnabled(on);
}
