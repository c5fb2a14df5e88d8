// The game's screens and popups: every one is a menu of the toolkit's stack that knows the
// application controller. Beside the base, the yes/no confirmation popup and the heads-up
// display that holds the coin display.
#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Object.h"
#include "toolkit/ui/UIMenuBase.h"

class AppController;
class UICoins;
namespace engine {
class Button;
}

class UIMenu : public Nerak::Toolkit::UI::UIMenuBase {
 public:
  engine::Ref<AppController> appController;  // set by Setup or by the screen root

  // Stores the controller, then OnSetup().
  void Setup(AppController* controller);
  // The screen's own set-up, once, when the screen root is created.
  virtual void OnSetup() {}

  template <class V> void VisitFields(V& v) {
    UIMenuBase::VisitFields(v);
    v("appController", appController);
  }
  template <class C> static void VisitCalls(C& c) { UIMenuBase::VisitCalls(c); }
};

// A question with a confirm and an optional cancel control; the back key always counts as cancel.
class UIConfirmPopup : public UIMenu {
 public:
  engine::Ref<engine::Button> confirmButton;
  engine::Ref<engine::Button> cancelButton;
  std::function<void()> onConfirm;  // either may be empty; kept after use
  std::function<void()> onCancel;

  // Stores both answers, shows the cancel control only when there is a cancel answer, then shows.
  void Show(std::function<void()> confirm, std::function<void()> cancel);
  void Confirm();
  void Cancel();
  bool OnBack() override;

  void Awake() override;

  template <class V> void VisitFields(V& v) {
    UIMenu::VisitFields(v);
    v("confirmButton", confirmButton);
    v("cancelButton", cancelButton);
  }
  template <class C> static void VisitCalls(C& c) {
    UIMenu::VisitCalls(c);
    c("Confirm", &UIConfirmPopup::Confirm);
    c("Cancel", &UIConfirmPopup::Cancel);
  }

 private:
  using UIMenu::Show;
};

// The heads-up display over every screen: the coin display.
class UIHud : public engine::Component {
 public:
  engine::Ref<UICoins> uiCoins;

  void Setup(AppController* app);

  template <class V> void VisitFields(V& v) { v("uiCoins", uiCoins); }
};
