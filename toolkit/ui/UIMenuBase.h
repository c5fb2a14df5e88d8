// A screen or popup: shows and hides itself (with optional "Show" / "Hide" animations), reports
// both through events, and keeps its place on its controller's stack of visible menus, which
// routes the back key to it. The game's screens derive from it and override Show, Hide and OnBack.
//
//   {"type": "UIMenuBase", "animator": {"ref": "Settings"}, "hideOnBack": true,
//    "onShow": [{"target": {"ref": "Audio"}, "component": "ButtonSoundsController", "method": "OnButtonClick"}]}
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Nerak::Toolkit::UI {

class UIMenusController;

// The name of the menu's object.
using UIMenuEvent = engine::Event<const std::string&>;
// The menu's object name and the interaction's id.
using UIMenuInteractionEvent = engine::Event<const std::string&, const std::string&>;

class UIMenuBase : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;             // optional
  engine::Ref<engine::GameObject> toEnableOnShow;     // optional; shown with the menu, never hidden by it
  bool hideOnBack = false;
  UIMenuEvent onShow;
  UIMenuEvent onHide;
  UIMenuInteractionEvent onInteraction;
  engine::Ref<UIMenusController> menuController;      // set by the controller

  // Activates the menu, plays "Show", raises onShow and pushes it on the stack.
  virtual void Show();
  // Raises onHide, takes it off the stack, and plays "Hide" (the animation then deactivates it,
  // typically through DisableNow) or deactivates it at once when there is no such animation.
  virtual void Hide();
  // The back key, asked from the top of the stack down; true when this menu handled it.
  virtual bool OnBack();

  void SetMenuController(UIMenusController* controller);
  // Deactivates the menu's object now (the end of a hide animation).
  void DisableNow();
  // Resets the trigger `id` when the animation controller has a parameter of that name.
  void ResetTrigger(const std::string& id);
  // The name hash of the animation controller's parameter called exactly `name`; nothing when there
  // is no animator, its object is not active by its own flag, or it has no such parameter.
  std::optional<int32_t> GetAnimParameter(std::string_view name) const;
  // Raises onInteraction with the menu's object name (controls bind to it).
  void OnInteraction(const std::string& interactionId);

  template <class V> void VisitFields(V& v) {
    v("animator", animator);
    v("toEnableOnShow", toEnableOnShow);
    v("hideOnBack", hideOnBack);
    v("onShow", onShow);
    v("onHide", onHide);
    v("onInteraction", onInteraction);
    v("menuController", menuController);
  }
  template <class C> static void VisitCalls(C& c) {
    c("Show", &UIMenuBase::Show);
    c("Hide", &UIMenuBase::Hide);
    c("DisableNow", &UIMenuBase::DisableNow);
    c("ResetTrigger", &UIMenuBase::ResetTrigger);
    c("OnInteraction", &UIMenuBase::OnInteraction);
  }
};

}  // namespace Nerak::Toolkit::UI
