// The game's menu base, the confirmation popup and the heads-up display.
#include "game/ui/UIMenu.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Button.h"
#include "game/core/AppController.h"
#include "game/ui/UICoins.h"
#include "toolkit/ui/UIMenusController.h"

// Gives screens their application controller and implements the confirmation popup and the coin
// display's set-up. The popup's Show stores two answers; the buttons, wired in Awake, and the back
// key each run one and then hide the popup.
ENGINE_COMPONENT(UIMenu);
ENGINE_COMPONENT(UIConfirmPopup);
ENGINE_COMPONENT(UIHud);

void UIMenu::Setup(AppController* controller) {
  // Stored before OnSetup, so that an override can already use the controller.
  appController = controller;
  OnSetup();
}

// ---------------------------------------------------------------- confirmation popup

void UIConfirmPopup::Awake() {
  engine::Ref<UIConfirmPopup> self(this);
  if (engine::Button* b = confirmButton.get())
    b->onClick.AddListener([self] {
      if (self) self->Confirm();
    });
  if (engine::Button* b = cancelButton.get())
    b->onClick.AddListener([self] {
      if (self) self->Cancel();
    });
}

void UIConfirmPopup::Show(std::function<void()> confirm, std::function<void()> cancel) {
  onConfirm = std::move(confirm);
  onCancel = std::move(cancel);
  // Set on each Show, so a question without a cancel answer does not inherit the button from the
  // one before.
  if (engine::Button* b = cancelButton.get()) b->gameObject().SetActive(static_cast<bool>(onCancel));
  UIMenu::Show();
}

namespace {
// An answer may show the popup again with new answers: it runs from a copy.
void RunAnswer(const std::function<void()>& answer) {
  if (!answer) return;
  // Assigning a new answer to the member while it runs would destroy the function being executed;
  // the local copy keeps it alive until it returns.
  std::function<void()> run = answer;
  run();
}
}  // namespace

void UIConfirmPopup::Confirm() {
  RunAnswer(onConfirm);
  Hide();
}

void UIConfirmPopup::Cancel() {
  RunAnswer(onCancel);
  Hide();
}

bool UIConfirmPopup::OnBack() {
  RunAnswer(onCancel);
  Hide();
  // Reports the back key as handled, even when there was no cancel answer to run.
  return true;
}

// ---------------------------------------------------------------- heads-up display

void UIHud::Setup(AppController* app) {
  if (UICoins* coins = uiCoins.get()) coins->Setup(app);
}
