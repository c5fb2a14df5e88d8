// The debug panel's corner control, its tap rule and its password.
#include "toolkit/ui/UIDebugToggle.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/WidgetGroup.h"
#include "toolkit/ui/UIHoldButton.h"

namespace Nerak::Toolkit::UI {

// Opens and closes a debug panel behind a lock. Awake decides the lock and wires the widgets to
// ToggleClicked, SubmitPassword and SetEnabled; SetEnabled switches the panels and records
// visibility. While locked, a run of quick taps or a hold brings up the password panel, and a
// matching password swaps in the protected one.
ENGINE_COMPONENT(UIDebugToggle);

void UIDebugToggle::Awake() {
  const bool editor = world()->platform().runtimePlatform() == engine::RuntimePlatform::LinuxEditor;
  // Starts unlocked only in the editor with lockInEditor off.
  passwordLocked = !(editor && !lockInEditor);
  if (password.empty())
    engine::log::WarningWith(&gameObject(), "The debug panel has no password: its protected part stays locked");
  // Must follow the lock decision, since SetEnabled reads passwordLocked to choose the panel and
  // the control's alpha.
  SetEnabled(false);
  // Listeners capture a handle, so a click after this component is destroyed does nothing.
  engine::Ref<UIDebugToggle> self(this);
  if (engine::WidgetGroup* group = debugToggle.get())
    if (auto* button = group->gameObject().GetComponent<engine::Button>())
      button->onClick.AddListener([self] {
        if (self) self->ToggleClicked();
      });
  if (engine::Button* submit = passSumbitButton.get())
    submit->onClick.AddListener([self] {
      if (self) self->SubmitPassword();
    });
  if (UIHoldButton* hold = holdUnlockButton.get())
    hold->onHold.AddListener([self] {
      if (self) self->SetEnabled(true);
    });
  if (engine::InputField* field = passInput.get())
    field->onEndEdit.AddListener([self](const std::string&) {
      if (self) self->SubmitPassword();
    });
}

void UIDebugToggle::SetEnabled(bool enabled) {
  if (engine::GameObject* p = lockedPanel.get()) p->SetActive(enabled && !passwordLocked);
  if (engine::GameObject* p = passwordPanel.get()) p->SetActive(enabled && passwordLocked);
  if (engine::GameObject* p = nonLockedPanel.get()) p->SetActive(enabled);
  // an invisible corner control still takes taps
  if (engine::WidgetGroup* group = debugToggle.get())
    group->alpha = enabled || (!passwordLocked && !forceUnlockHideToggle) ? 1.f : 0.f;
  isVisible = enabled;
}

void UIDebugToggle::ToggleClicked() {
  if (isVisible) {
    SetEnabled(false);
    return;
  }
  if (!passwordLocked) {
    SetEnabled(true);
    return;
  }
  const float now = static_cast<float>(world()->time().unscaledTime);
  // The gap is measured from the previous tap, not the first, and in unscaled time, so a changed
  // time scale does not affect it. With tryOpenTapCount at 3, the third quick tap opens.
  if (now - lastTryOpenTime > maxTryOpenDt)
    tryOpenCount = 1;
  else
    ++tryOpenCount;
  if (tryOpenCount >= tryOpenTapCount) SetEnabled(true);
  lastTryOpenTime = now;
}

void UIDebugToggle::SubmitPassword() {
  const engine::InputField* field = passInput.get();
  if (!field || password.empty() || field->text() != password) return;
  passwordLocked = false;
  // Runs after the lock is cleared, so the protected panel replaces the password one.
  SetEnabled(true);
}

}  // namespace Nerak::Toolkit::UI
