// A group of widgets that share an opacity, an interactable switch and whether they take
// touches. Nested groups multiply their opacity and combine the switches, unless a group ignores
// the groups above it. An invisible group (alpha 0) still takes touches unless it stops
// blocking ray-casts.
//
//   {"type": "WidgetGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": true}
#pragma once
#include "engine/Component.h"

namespace engine {

class WidgetGroup final : public Component {
 public:
  float alpha = 1.f;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  bool interactable() const { return interactable_; }
  // Selectables below show their disabled state at once.
  void SetInteractable(bool v);

  // Values with the groups above taken into account.
  float EffectiveAlpha() const;
  bool EffectiveInteractable() const;
  bool EffectiveBlocksRaycasts() const;
  // The groups above `go` (itself included) allow interaction / ray-casts.
  static bool AllowsInteraction(const GameObject& go);
  static bool AllowsRaycasts(const GameObject& go);

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("alpha", alpha);
    v("interactable", interactable_);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }

 private:
  void Changed();
  bool interactable_ = true;
};

}  // namespace engine
