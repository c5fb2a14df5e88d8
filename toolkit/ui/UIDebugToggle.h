// Opens and closes a developer panel from an invisible corner control: while the panel is locked
// a quick series of taps (or a long press) opens it with its password prompt and its unprotected
// part; the right password unlocks the protected part for the rest of the run, after which one
// tap opens or closes the panel and the corner control stays visible.
//
//   {"type": "UIDebugToggle", "debugToggle": {"ref": "Debug/Corner"}, "password": "...",
//    "nonLockedPanel": {"ref": "Debug/Panel/Open"}, "lockedPanel": {"ref": "Debug/Panel/Protected"},
//    "passwordPanel": {"ref": "Debug/Panel/Password"}, "passInput": {"ref": "Debug/Panel/Password/Field"}}
#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class WidgetGroup;
class InputField;
class Button;
}  // namespace engine

namespace Nerak::Toolkit::UI {

class UIHoldButton;

class UIDebugToggle : public engine::Component {
 public:
  engine::Ref<engine::WidgetGroup> debugToggle;  // the corner control; a button on it reports taps
  engine::Ref<engine::GameObject> nonLockedPanel;
  engine::Ref<engine::GameObject> lockedPanel;
  bool lockInEditor = false;
  int32_t tryOpenTapCount = 4;   // taps that open a locked panel
  float maxTryOpenDt = 0.25f;    // longest gap between two counted taps, unscaled seconds
  engine::Ref<engine::GameObject> passwordPanel;
  bool passwordLocked = true;
  // The unlock password, a setting of the content. An empty one never unlocks anything.
  std::string password;
  engine::Ref<UIHoldButton> holdUnlockButton;     // optional long-press alternative
  engine::Ref<engine::InputField> passInput;
  engine::Ref<engine::Button> passSumbitButton;   // optional
  bool forceUnlockHideToggle = false;
  float lastTryOpenTime = 0.f;
  int32_t tryOpenCount = 0;
  bool isVisible = false;

  void SetEnabled(bool enabled);
  // The corner control's tap: closes an open panel, opens an unlocked one, counts towards opening
  // a locked one.
  void ToggleClicked();
  void SubmitPassword();

  void Awake() override;

  template <class V> void VisitFields(V& v) {
    v("debugToggle", debugToggle);
    v("nonLockedPanel", nonLockedPanel);
    v("lockedPanel", lockedPanel);
    v("lockInEditor", lockInEditor);
    v("tryOpenTapCount", tryOpenTapCount);
    v("maxTryOpenDt", maxTryOpenDt);
    v("passwordPanel", passwordPanel);
    v("password", password);
    v("holdUnlockButton", holdUnlockButton);
    v("passInput", passInput);
    v("passSumbitButton", passSumbitButton);
    v("forceUnlockHideToggle", forceUnlockHideToggle);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetEnabled", &UIDebugToggle::SetEnabled);
    c("ToggleClicked", &UIDebugToggle::ToggleClicked);
    c("SubmitPassword", &UIDebugToggle::SubmitPassword);
  }
};

}  // namespace Nerak::Toolkit::UI
