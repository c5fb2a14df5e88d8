// The owner of the stack of visible menus, on an ancestor of all of them: it finds every menu
// below it at creation, shows the default one and hides the rest, and hands the device's back key
// to the most recently shown menu first, down the stack until one takes it.
//
//   {"type": "UIMenusController", "defaultMenu": {"ref": "Screens/Main"}}
#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "toolkit/ui/UIMenuBase.h"

namespace Nerak::Toolkit::UI {

class UIMenusController : public engine::Component {
 public:
  engine::Ref<UIMenuBase> defaultMenu;  // optional
  // Every menu on this object and below, inactive ones included, in hierarchy order.
  std::vector<engine::Ref<UIMenuBase>> AllSubMenus;
  // Visible menus in the order they were shown (a menu shown twice is there twice); the last is the top.
  std::vector<engine::Ref<UIMenuBase>> popupStack;

  void InitSubMenus();
  virtual void InitSubMenu(UIMenuBase* menu);
  // Hide() on every menu, visible or not.
  void HideAll();
  void HideAllExcept(UIMenuBase* except);
  void ShowDebug(bool state) {}
  void PushPopup(UIMenuBase* popup);
  // Removes every occurrence.
  void PopPopup(UIMenuBase* popup);

  void Awake() override;
  void Update() override;

  template <class V> void VisitFields(V& v) {
    v("defaultMenu", defaultMenu);
    v("AllSubMenus", AllSubMenus);
    v("popupStack", popupStack);
  }
  template <class C> static void VisitCalls(C& c) {
    c("HideAll", &UIMenusController::HideAll);
    c("ShowDebug", &UIMenusController::ShowDebug);
  }
};

}  // namespace Nerak::Toolkit::UI
