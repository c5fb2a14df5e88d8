// Selectables: pointer state, interactability and the state transitions.
#include "engine/ui/Selectable.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

// Pointer and selection callbacks set flags, currentSelectionState reduces them to one state, and
// DoStateTransition shows it as a tint, a sprite or an animator trigger. Evaluate sits between
// them and drops a state that is already showing, using shown_ and shownOnce_. Selection itself
// belongs to the event system: Select only asks for it, and hasSelection_ changes in OnSelect and
// OnDeselect.
ENGINE_COMPONENT(Selectable);

namespace {
constexpr EnumName<Selectable::Transition> kTransitions[] = {{Selectable::Transition::None, "None"},
                                                             {Selectable::Transition::ColorTint, "ColorTint"},
                                                             {Selectable::Transition::SpriteSwap, "SpriteSwap"},
                                                             {Selectable::Transition::Animation, "Animation"}};
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(Selectable::Transition, kTransitions, "transition")

bool Selectable::IsInteractable() const { return interactable_ && WidgetGroup::AllowsInteraction(gameObject()); }

void Selectable::SetInteractable(bool v) {
  if (v == interactable_) return;
  interactable_ = v;
  // An element that can no longer be used must not remain the event system's selected object.
  if (!v && world()) {
    EventSystem& es = UiSystem::Of(*world()).events();
    if (es.currentSelectedGameObject() == &gameObject()) es.SetSelectedGameObject(nullptr);
  }
  Evaluate(false);
}

// The order of the tests is the priority. A press whose pointer has slid off the element is no
// longer Pressed; it shows Selected if the element holds the selection, and Pressed again when the
// pointer returns.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_ && isPointerInside_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic.get()); }
Animator* Selectable::animator() const { return GetComponent<Animator>(); }

void Selectable::Select() {
  if (!world() || !isActiveAndEnabled()) return;
  UiSystem::Of(*world()).events().SetSelectedGameObject(&gameObject());
}

void Selectable::Evaluate(bool instant) {
  if (!isActiveAndEnabled()) return;
  SelectionState s = currentSelectionState();
  // shown_ means nothing until a state has been shown once, hence the extra flag. An instant call
  // repeats even the same state.
  if (shownOnce_ && s == shown_ && !instant) return;
  shown_ = s;
  shownOnce_ = true;
  DoStateTransition(s, instant);
}

void Selectable::DoStateTransition(SelectionState s, bool instant) {
  switch (transition) {
    case Transition::None: break;
    case Transition::ColorTint: {
      if (Graphic* g = targetGraphic.get()) {
        const Color* c = &colors.normalColor;
        switch (s) {
          case SelectionState::Normal: c = &colors.normalColor; break;
          case SelectionState::Highlighted: c = &colors.highlightedColor; break;
          case SelectionState::Pressed: c = &colors.pressedColor; break;
          case SelectionState::Selected: c = &colors.selectedColor; break;
          case SelectionState::Disabled: c = &colors.disabledColor; break;
        }
        // The multiplier scales the chosen colour before the fade; an instant change is a fade of
        // zero length.
        g->CrossFadeColor(*c * colors.colorMultiplier, instant ? 0.f : colors.fadeDuration, true, true);
      }
      break;
    }
    case Transition::SpriteSwap: {
      if (Image* img = image()) {
        // Stays empty for Normal, which clears the override set by an earlier state.
        SpriteRef sprite;
        switch (s) {
          case SelectionState::Normal: break;
          case SelectionState::Highlighted: sprite = spriteState.highlightedSprite; break;
          case SelectionState::Pressed: sprite = spriteState.pressedSprite; break;
          case SelectionState::Selected: sprite = spriteState.selectedSprite; break;
          case SelectionState::Disabled: sprite = spriteState.disabledSprite; break;
        }
        img->overrideSprite = sprite;
      }
      break;
    }
    case Transition::Animation: {
      Animator* a = animator();
      if (!a || !a->isActiveAndEnabled()) break;
      const AnimationTriggers& t = animationTriggers;
      // The order must match the values of SelectionState, because the state is used as the index
      // below.
      const std::string* all[5] = {&t.normalTrigger, &t.highlightedTrigger, &t.pressedTrigger, &t.selectedTrigger,
                                   &t.disabledTrigger};
      // Resets every named trigger first, so one still pending from an earlier state cannot fire
      // alongside the new one.
      for (const std::string* name : all)
        if (!name->empty()) a->ResetTrigger(*name);
      const std::string& want = *all[static_cast<int>(s)];
      if (!want.empty()) a->SetTrigger(want);
      break;
    }
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  Select();
  isPointerDown_ = true;
  Evaluate(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without asking IsInteractable, so an element disabled in mid-press does not stay
  // pressed.
  isPointerDown_ = false;
  Evaluate(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // Recorded even while the element is not interactable, so that making it interactable again
  // under the pointer can show Highlighted at once.
  isPointerInside_ = true;
  Evaluate(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  isPointerInside_ = false;
  Evaluate(false);
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  Evaluate(false);
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  Evaluate(false);
}

void Selectable::OnEnable() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  // Forgets what was shown before, and the instant call below sets the current look without a
  // fade.
  shownOnce_ = false;
  Evaluate(true);
}

void Selectable::OnDisable() {
  isPointerDown_ = isPointerInside_ = hasSelection_ = false;
  // Called directly because Evaluate returns early on an inactive element. The flags are cleared
  // first, so a press or hover does not survive until the next enable.
  DoStateTransition(SelectionState::Normal, true);
  shownOnce_ = false;
}

void Selectable::Validate(Validation& v) const {
  bool hittable = false;
  // A single ray-cast target on the object or among its children is enough.
  for (Graphic* g : gameObject().GetComponentsInChildren<Graphic>(true)) hittable |= g->raycastTarget();
  if (!hittable) v.Problem("a " + type().name + " with no graphic to hit (no ray-cast target on it or below it)");
}

}  // namespace engine
