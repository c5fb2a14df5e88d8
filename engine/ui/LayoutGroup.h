// Automatic layout: elements report minimum, preferred and flexible sizes (ILayoutElement:
// texts from their measured text, images from their sprite, LayoutElement to set them by hand,
// layout groups from their children); layout groups place their children in a row or a column;
// a ContentSizeFitter sizes its own element to its preferred size (a list that grows with its
// rows). Rebuilt only when something below changed, horizontally first, then vertically (a
// text's height depends on the width it gets).
//
//   {"type": "VerticalLayoutGroup", "padding": {"left": 24, "right": 24, "top": 24, "bottom": 24},
//    "spacing": 16, "childAlignment": "UpperCenter", "childControlWidth": true,
//    "childControlHeight": true, "childForceExpandWidth": true, "childForceExpandHeight": false}
//   {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}
//   {"type": "LayoutElement", "preferredHeight": 120, "flexibleWidth": 1}
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class GameObject;
class RectTransform;
class UiSystem;

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  // Sizes along an axis (0 horizontal, 1 vertical); -1 leaves it to other elements on the object.
  virtual float MinSize(int axis) const { return -1.f; }
  virtual float PreferredSize(int axis) const { return -1.f; }
  virtual float FlexibleSize(int axis) const { return -1.f; }
  // Among elements on one object, the highest priority that gives a value wins.
  virtual int layoutPriority() const { return 0; }
};

// What an object reports: the highest-priority values of its layout elements.
struct LayoutSizes {
  float min = 0, preferred = 0, flexible = 0;
};
LayoutSizes GetLayoutSizes(const GameObject& go, int axis);
bool HasLayoutGroup(const GameObject& go);
bool HasLayoutController(const GameObject& go);
// Rebuilds the layout groups and size fitters at and below `root`.
void RebuildLayout(RectTransform& root, UiSystem& ui);

class LayoutElement : public Component, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  int32_t priority = 1;

  float MinSize(int axis) const override { return axis == 0 ? minWidth : minHeight; }
  float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
  float FlexibleSize(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
  int layoutPriority() const override { return priority; }
  // Call after changing a field, so the group above lays out again.
  void SetDirty();

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

  template <class V> void VisitFields(V& v) {
    v("ignoreLayout", ignoreLayout);
    v("minWidth", minWidth);
    v("minHeight", minHeight);
    v("preferredWidth", preferredWidth);
    v("preferredHeight", preferredHeight);
    v("flexibleWidth", flexibleWidth);
    v("flexibleHeight", flexibleHeight);
    v("layoutPriority", priority);
  }
};

struct LayoutPadding {
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  template <class V> void VisitFields(V& v) {
    v("left", left);
    v("right", right);
    v("top", top);
    v("bottom", bottom);
  }
};

// Children in a row (horizontal) or a column (vertical), in hierarchy order. "Control" sizes the
// children from their layout sizes; "force expand" lets them share the spare room.
class HorizontalOrVerticalLayoutGroup : public Component, public ILayoutElement {
 public:
  LayoutPadding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool reverseArrangement = false;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  float MinSize(int axis) const override { return computed_[axis].min; }
  float PreferredSize(int axis) const override { return computed_[axis].preferred; }
  float FlexibleSize(int axis) const override { return computed_[axis].flexible; }

  bool vertical() const { return vertical_; }
  // The group's sizes along an axis from its children (the first rebuild step).
  void CalculateLayoutInput(int axis);
  // Sizes and places the children along an axis (the second step).
  void SetLayout(int axis);
  void SetDirty();

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("padding", padding);
    v("spacing", spacing);
    v("childAlignment", childAlignment);
    v("reverseArrangement", reverseArrangement);
    v("childControlWidth", childControlWidth);
    v("childControlHeight", childControlHeight);
    v("childForceExpandWidth", childForceExpandWidth);
    v("childForceExpandHeight", childForceExpandHeight);
  }

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
  LayoutSizes computed_[2];
  Ref<RectTransform> countedOn_;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

// Sizes its own element along each axis to the minimum or preferred size of the layout elements
// on its object (a layout group, a text).
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayout(int axis);
  void SetDirty();
  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("horizontalFit", horizontalFit);
    v("verticalFit", verticalFit);
  }

 private:
  Ref<RectTransform> countedOn_;
};

ENGINE_NAMED_ENUM_TRAITS(ContentSizeFitter::FitMode)

}  // namespace engine
