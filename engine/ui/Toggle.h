// An on/off toggle: a click flips it and raises onValueChanged(isOn); its graphic (a check mark)
// shows while it is on. Toggles of one ToggleGroup are exclusive: turning one on turns the others
// off, and unless the group allows it the last one on cannot be turned off.
//
//   {"type": "Toggle", "isOn": true, "graphic": {"ref": "Settings/Sound/Check"},
//    "onValueChanged": [{"target": {"ref": "Settings"}, "component": "UISettings",
//                        "method": "ToggleAudio", "dynamic": true}]}
#pragma once
#include <vector>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };
  ToggleTransition toggleTransition = ToggleTransition::Fade;
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  void OnPointerClick(PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    Selectable::VisitFields(v);
    v("isOn", isOn_);
    v("toggleTransition", toggleTransition);
    v("graphic", graphic);
    v("group", group_);
    v("onValueChanged", onValueChanged);
  }
  template <class C> static void VisitCalls(C& c) {
    Selectable::VisitCalls(c);
    c("SetIsOn", &Toggle::SetIsOn);
    c("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
  }

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void PlayEffect(bool instant);
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  // `on` was turned on: the others go off.
  void NotifyToggleOn(Toggle* on, bool notify = true);
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // With switching off not allowed, one toggle is on: the first, if none is.
  void EnsureValidState();

  void Start() override { EnsureValidState(); }

  template <class V> void VisitFields(V& v) { v("allowSwitchOff", allowSwitchOff); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

ENGINE_NAMED_ENUM_TRAITS(Toggle::ToggleTransition)

}  // namespace engine
