// The off picture of a toggle.
#include "toolkit/ui/UIToggleOffGraphic.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Toggle.h"
#include "toolkit/services/ComponentsUtils.h"

namespace Nerak::Toolkit {

// Keeps the off picture's active state opposite to its toggle's: Awake finds the toggle,
// subscribes to its changes and applies the current state once.
ENGINE_COMPONENT(UIToggleOffGraphic);

void UIToggleOffGraphic::Awake() {
  ComponentsUtils::GetRequiredComponent(*this, toggle);
  engine::Toggle* t = toggle.get();
  if (!t) return;
  // The listener captures a Ref and checks it on each call, not a bare `this`.
  engine::Ref<UIToggleOffGraphic> self(this);
  t->onValueChanged.AddListener([self](bool value) {
    if (UIToggleOffGraphic* g = self.get()) g->OnToggleChanged(value);
  });
  // Applies the starting state without waiting for a change.
  OnToggleChanged(t->isOn());
}

void UIToggleOffGraphic::OnToggleChanged(bool) {
  engine::Toggle* t = toggle.get();
  engine::Graphic* off = offGraphic.get();
  if (t && off) off->gameObject().SetActive(!t->isOn());
}

}  // namespace Nerak::Toolkit
