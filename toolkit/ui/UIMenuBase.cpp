// Showing and hiding menus, and the stack of visible ones with the back key.
#include "toolkit/ui/UIMenuBase.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/ui/UIMenusController.h"

namespace Nerak::Toolkit::UI {

// Shows and hides menus and keeps the visible ones on a stack for the back key. The controller's
// Awake collects the menus below it and gives each a reference to itself; from then on a menu's
// Show pushes it and its Hide removes it. On a released back key the controller asks the stacked
// menus from the top until one accepts.
ENGINE_COMPONENT(UIMenuBase);
ENGINE_COMPONENT(UIMenusController);

// ---------------------------------------------------------------- UIMenuBase

void UIMenuBase::Show() {
  gameObject().SetActive(true);
  if (engine::GameObject* extra = toEnableOnShow.get()) extra->SetActive(true);
  // A "Hide" trigger left pending from an earlier Hide could otherwise close the menu again as it
  // opens.
  ResetTrigger("Hide");
  // the menu's object is active by now, so an animator on it is found
  if (std::optional<int32_t> show = GetAnimParameter("Show")) animator->SetTrigger(*show);
  onShow.Invoke(gameObject().name);
  if (UIMenusController* c = menuController.get()) c->PushPopup(this);
}

void UIMenuBase::Hide() {
  // HideAllExcept also calls this on menus that were not shown, so onHide is raised for them too,
  // and the removal from the stack may find nothing.
  onHide.Invoke(gameObject().name);
  if (UIMenusController* c = menuController.get()) c->PopPopup(this);
  ResetTrigger("Show");
  if (std::optional<int32_t> hide = GetAnimParameter("Hide"))
    animator->SetTrigger(*hide);  // the animation deactivates the menu when it ends
  else
    gameObject().SetActive(false);
}

bool UIMenuBase::OnBack() {
  // Returning false passes the key on to the next menu down the stack.
  if (!hideOnBack) return false;
  Hide();
  return true;
}

void UIMenuBase::SetMenuController(UIMenusController* controller) { menuController = controller; }

void UIMenuBase::DisableNow() { gameObject().SetActive(false); }

void UIMenuBase::ResetTrigger(const std::string& id) {
  if (std::optional<int32_t> hash = GetAnimParameter(id)) animator->ResetTrigger(*hash);
}

std::optional<int32_t> UIMenuBase::GetAnimParameter(std::string_view name) const {
  const engine::Animator* a = animator.get();
  if (!a || !a->gameObject().activeSelf()) return std::nullopt;
  for (const engine::AnimatorControllerParameter& p : a->parameters())
    if (p.name == name) return p.nameHash;
  return std::nullopt;
}

void UIMenuBase::OnInteraction(const std::string& interactionId) { onInteraction.Invoke(gameObject().name, interactionId); }

// ---------------------------------------------------------------- UIMenusController

void UIMenusController::Awake() {
  InitSubMenus();
  if (UIMenuBase* first = defaultMenu.get()) {
    // Shown before the others are hidden; their Hide calls take only themselves off the stack, so
    // the default menu stays on it.
    first->Show();
    HideAllExcept(first);
  } else {
    HideAll();
  }
}

void UIMenusController::InitSubMenus() {
  AllSubMenus.clear();
  for (UIMenuBase* menu : gameObject().GetComponentsInChildren<UIMenuBase>(true)) AllSubMenus.emplace_back(menu);
  // Walked by index because InitSubMenu is virtual: an override that adds to the list would
  // invalidate an iterator.
  for (size_t i = 0; i < AllSubMenus.size(); ++i)
    if (UIMenuBase* menu = AllSubMenus[i].get()) InitSubMenu(menu);
}

void UIMenusController::InitSubMenu(UIMenuBase* menu) { menu->SetMenuController(this); }

void UIMenusController::HideAll() { HideAllExcept(nullptr); }

void UIMenusController::HideAllExcept(UIMenuBase* except) {
  // Hide may change the list (a screen that hides others): walk a copy
  std::vector<engine::Ref<UIMenuBase>> menus = AllSubMenus;
  for (auto& ref : menus)
    if (UIMenuBase* menu = ref.get(); menu && menu != except) menu->Hide();
}

void UIMenusController::PushPopup(UIMenuBase* popup) { popupStack.emplace_back(popup); }

void UIMenusController::PopPopup(UIMenuBase* popup) {
  std::erase_if(popupStack, [popup](const engine::Ref<UIMenuBase>& m) { return m.get() == popup; });
}

void UIMenusController::Update() {
  if (!world()->input().backKeyReleased) return;
  // the handlers change the real stack while the walk runs
  std::vector<engine::Ref<UIMenuBase>> stack = popupStack;
  // Counts down from the last shown and does nothing on an empty stack. With A, B, C stacked, if C
  // declines and B accepts, A is not asked, so one key press is handled by one menu.
  for (size_t i = stack.size(); i-- > 0;)
    if (UIMenuBase* menu = stack[i].get())
      if (menu->OnBack()) return;
}

}  // namespace Nerak::Toolkit::UI
