// Base of the controls a finger works (button, toggle, input field): interactable or not (with
// the widget groups above), and a transition that shows its state - normal, highlighted (finger
// over it), pressed, selected, disabled - by tinting a graphic, swapping its sprite, or setting
// an animator trigger.
//
//   {"type": "Button", "targetGraphic": {"ref": "."}, "transition": "ColorTint",
//    "colors": {"pressedColor": [0.8, 0.8, 0.8, 1], "fadeDuration": 0.08}}
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Graphic;
class Image;
class Animator;

struct ColorBlock {
  Color normalColor{1.f, 1.f, 1.f, 1.f};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;  // unscaled seconds
  template <class V> void VisitFields(V& v) {
    v("normalColor", normalColor);
    v("highlightedColor", highlightedColor);
    v("pressedColor", pressedColor);
    v("selectedColor", selectedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
  }
};

struct SpriteState {
  SpriteRef highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
  template <class V> void VisitFields(V& v) {
    v("highlightedSprite", highlightedSprite);
    v("pressedSprite", pressedSprite);
    v("selectedSprite", selectedSprite);
    v("disabledSprite", disabledSprite);
  }
};

struct AnimationTriggers {
  std::string normalTrigger = "Normal", highlightedTrigger = "Highlighted", pressedTrigger = "Pressed",
              selectedTrigger = "Selected", disabledTrigger = "Disabled";
  template <class V> void VisitFields(V& v) {
    v("normalTrigger", normalTrigger);
    v("highlightedTrigger", highlightedTrigger);
    v("pressedTrigger", pressedTrigger);
    v("selectedTrigger", selectedTrigger);
    v("disabledTrigger", disabledTrigger);
  }
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  AnimationTriggers animationTriggers;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // Its own switch and every widget group above it.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  Image* image() const;
  Animator* animator() const;
  // A widget group above it changed.
  void OnGroupChanged() { Evaluate(false); }
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;

  // the checks check-content holds it to (engine/Validation.h)
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("interactable", interactable_);
    v("transition", transition);
    v("colors", colors);
    v("spriteState", spriteState);
    v("animationTriggers", animationTriggers);
    v("targetGraphic", targetGraphic);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetInteractable", &Selectable::SetInteractable);
    c("Select", &Selectable::Select);
  }

 protected:
  // Shows the current state (instantly or with the fade).
  void Evaluate(bool instant);
  bool isPointerInside_ = false, isPointerDown_ = false, hasSelection_ = false;

 private:
  void DoStateTransition(SelectionState s, bool instant);
  bool interactable_ = true;
  SelectionState shown_ = SelectionState::Normal;
  bool shownOnce_ = false;
};

ENGINE_NAMED_ENUM_TRAITS(Selectable::Transition)

}  // namespace engine
