// Toggles and toggle groups.
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Keeps toggles and the groups that make them exclusive in step. Clicks and setters go through
// Toggle::Set, which stores the new state, lets the group turn the others off or hold the last one
// on, and then fades the graphic and raises the event if the state really changed. A group acts
// only on toggles registered with it: OnEnable and SetGroup add them, OnDisable takes them out.
ENGINE_COMPONENT(Toggle);
ENGINE_COMPONENT(ToggleGroup);

namespace {
constexpr EnumName<Toggle::ToggleTransition> kToggleTransitions[] = {{Toggle::ToggleTransition::None, "None"},
                                                                     {Toggle::ToggleTransition::Fade, "Fade"}};
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(Toggle::ToggleTransition, kToggleTransitions, "toggle transition")

void Toggle::SetGroup(ToggleGroup* g) {
  if (g == group_.get()) return;
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  // An inactive toggle is not registered here; OnEnable does it later.
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::Set(bool on, bool notify) {
  bool before = isOn_;
  // Stored before the group is asked, because AnyTogglesOn counts this toggle as well and must see
  // it off.
  isOn_ = on;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    if (isOn_) {
      g->NotifyToggleOn(this, notify);
    } else if (!g->allowSwitchOff && !g->AnyTogglesOn()) {
      isOn_ = true;  // the last one on stays on
    }
  }
  // A refused switch-off ends up equal to before, so it neither fades nor raises the event.
  if (isOn_ == before) return;
  PlayEffect(toggleTransition == ToggleTransition::None);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    // Coming back already on turns the others off without raising their events.
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this, false);
  }
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& t : toggles_)
    if (t && t->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool allow = allowSwitchOff;
  // Switching off is allowed for the length of the loop, or Set would turn the last toggle back
  // on.
  allowSwitchOff = true;
  for (auto& t : toggles_)
    if (Toggle* x = t.get()) x->Set(false, notify);
  allowSwitchOff = allow;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  for (auto& t : toggles_) {
    Toggle* x = t.get();
    if (!x || x == on || !x->isOn_) continue;
    // Written directly and not through Set, so that turning the others off does not ask the group
    // again.
    x->isOn_ = false;
    x->PlayEffect(x->toggleTransition == Toggle::ToggleTransition::None);
    if (notify) x->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& x : toggles_)
    if (x.get() == t) return;
  // Entries whose toggle is gone are dropped here, before the new one is added.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return !r; }), toggles_.end());
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn() || toggles_.empty()) return;
  // Picks the earliest registered toggle, and raises its event.
  if (Toggle* first = toggles_.front().get()) first->SetIsOn(true);
}

}  // namespace engine
