// Layout elements, row and column groups, size fitters and the rebuild of a layout root.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Computes sizes and positions for rows, columns and self-sizing elements, one axis at a time. For
// each axis CalcInputs climbs from the innermost groups to the root, storing each group's totals
// in computed_; SetLayouts then goes down from the root, giving each element its size before its
// children are placed. GetLayoutSizes joins the two steps, as it reads a nested group's totals
// like any other layout element's. Counters on the RectTransform, kept by the enable and disable
// hooks, tell the walks which children to enter. Changes only queue a rebuild, and RebuildLayout
// does the work.
ENGINE_COMPONENT(LayoutElement);
ENGINE_COMPONENT(VerticalLayoutGroup);
ENGINE_COMPONENT(HorizontalLayoutGroup);
ENGINE_COMPONENT(ContentSizeFitter);

namespace {
constexpr EnumName<ContentSizeFitter::FitMode> kFitModes[] = {{ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                                                              {ContentSizeFitter::FitMode::MinSize, "MinSize"},
                                                              {ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"}};

void QueueRebuildOf(Component& c) {
  // Nothing is queued for an object that is outside a world, not live or without a rectangle.
  if (!c.world() || !c.gameObject().isLive()) return;
  if (RectTransform* rt = c.GetComponent<RectTransform>()) UiSystem::Of(*c.world()).QueueLayoutRebuild(rt);
}

// Keeps the object's rectangle told how many layout controllers it has.
void CountController(Component& c, bool group, Ref<RectTransform>& countedOn, bool on) {
  // countedOn is both the flag and the target: a second enable doesn't count twice, and the
  // decrement goes to the rectangle that was incremented. If that rectangle is gone, there is
  // nothing to take back.
  if (on && !countedOn) {
    RectTransform* rt = c.GetComponent<RectTransform>();
    if (!rt) return;
    countedOn = rt;
    ++rt->layoutControllers;
    if (group) ++rt->layoutGroups;
  } else if (!on) {
    if (RectTransform* rt = countedOn.get()) {
      --rt->layoutControllers;
      if (group) --rt->layoutGroups;
    }
    countedOn = nullptr;
  }
}

// The role bit is what permits the static_cast. A disabled LayoutElement doesn't exclude its
// object.
bool Ignored(const GameObject& go) {
  for (auto& c : go.components())
    if (c->type().roles & kRoleLayoutOverride)
      if (auto* e = static_cast<const LayoutElement*>(c.get()); e->enabled() && e->ignoreLayout) return true;
  return false;
}

// The children a group lays out: active, with a rectangle, not ignoring layout.
template <class F>
void EachLayoutChild(const GameObject& go, bool reverse, F&& f) {
  const auto& ch = go.transform().children();
  for (size_t k = 0; k < ch.size(); ++k) {
    const GameObject& c = ch[reverse ? ch.size() - 1 - k : k]->gameObject();
    if (!c.activeInHierarchy()) continue;
    RectTransform* rt = c.GetComponent<RectTransform>();
    if (!rt || Ignored(c)) continue;
    f(c, *rt);
  }
}
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(ContentSizeFitter::FitMode, kFitModes, "fit mode")

LayoutSizes GetLayoutSizes(const GameObject& go, int axis) {
  LayoutSizes out;
  // Each size keeps its own winning priority, so one element can supply the minimum and another
  // the preferred size. Starting at the lowest int lets negative priorities count too.
  int pMin = INT32_MIN, pPref = INT32_MIN, pFlex = INT32_MIN;
  for (auto& c : go.components()) {
    if (!c->enabled() || !(c->type().roles & kRoleLayoutElement)) continue;
    const ILayoutElement* e = ComponentCast<ILayoutElement>(c.get());  // an interface beside Component
    if (!e) continue;
    int prio = e->layoutPriority();
    float v = e->MinSize(axis);
    // Negative values are passed over. A higher priority wins even with a smaller value, and at
    // equal priority the larger value wins: 120 at priority 1 beats 300 at priority 0.
    if (v >= 0.f && prio >= pMin && (prio > pMin || v > out.min)) { out.min = v; pMin = prio; }
    v = e->PreferredSize(axis);
    if (v >= 0.f && prio >= pPref && (prio > pPref || v > out.preferred)) { out.preferred = v; pPref = prio; }
    v = e->FlexibleSize(axis);
    if (v >= 0.f && prio >= pFlex && (prio > pFlex || v > out.flexible)) { out.flexible = v; pFlex = prio; }
  }
  // The two may come from different elements: a minimum of 100 with a preferred 60 gives 100.
  // SetLayout's clamp relies on this order.
  out.preferred = std::max(out.preferred, out.min);
  return out;
}

// Reads the count kept by CountController instead of searching the components; only enabled groups
// are in it.
bool HasLayoutGroup(const GameObject& go) {
  RectTransform* rt = RectTransform::Of(go);
  return rt && rt->layoutGroups > 0;
}

bool HasLayoutController(const GameObject& go) {
  RectTransform* rt = RectTransform::Of(go);
  return rt && rt->layoutControllers > 0;
}

void LayoutElement::SetDirty() { QueueRebuildOf(*this); }

// ---------------------------------------------------------------- groups

void HorizontalOrVerticalLayoutGroup::SetDirty() { QueueRebuildOf(*this); }

void HorizontalOrVerticalLayoutGroup::OnEnable() {
  CountController(*this, true, countedOn_, true);
  SetDirty();
}

void HorizontalOrVerticalLayoutGroup::OnDisable() {
  SetDirty();
  CountController(*this, true, countedOn_, false);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
  // True along the direction the children are stacked: vertical for a column, horizontal for a
  // row. Sizes add up on that axis, while on the other the largest child decides.
  bool main = (axis == 1) == vertical_;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float pad = axis == 0 ? static_cast<float>(padding.left + padding.right) : static_cast<float>(padding.top + padding.bottom);
  LayoutSizes total;
  int n = 0;
  EachLayoutChild(gameObject(), false, [&](const GameObject& c, RectTransform& rt) {
    LayoutSizes s = GetLayoutSizes(c, axis);
    // A child whose size isn't controlled reports its current rectangle as both minimum and
    // preferred.
    if (!control) s.min = s.preferred = rt.rect().size()[axis];
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    if (main) {
      total.min += s.min;
      total.preferred += s.preferred;
      total.flexible += s.flexible;
    } else {
      total.min = std::max(total.min, s.min);
      total.preferred = std::max(total.preferred, s.preferred);
      total.flexible = std::max(total.flexible, s.flexible);
    }
    ++n;
  });
  if (main && n > 1) {
    // Spacing lies between children only. Three children of preferred height 100 with spacing 16
    // and padding of 24 at both ends give 300 + 32 + 48 = 380.
    total.min += spacing * static_cast<float>(n - 1);
    total.preferred += spacing * static_cast<float>(n - 1);
  }
  total.min += pad;
  total.preferred = std::max(total.preferred + pad, total.min);
  computed_[axis] = total;
}

namespace {
// Puts a child at `pos` from the parent's start edge (left, or top) with `size` along the axis.
void SetChildAlongAxis(RectTransform& rt, int axis, float pos, float size) {
  Vector2 mn = rt.anchorMin(), mx = rt.anchorMax();
  // With both anchors on one edge the parent's size drops out, so sizeDelta is the child's size
  // itself.
  mn[axis] = mx[axis] = axis == 0 ? 0.f : 1.f;
  rt.SetAnchors(mn, mx);
  Vector2 sd = rt.sizeDelta();
  sd[axis] = size;
  rt.SetSizeDelta(sd);
  Vector2 ap = rt.anchoredPosition();
  Vector2 pivot = rt.pivot();
  // The anchored position locates the pivot, and y grows upwards from the top edge, hence the
  // signs. A child at 24 with height 100 and pivot.y 0.5 gets -24 - 50 = -74.
  ap[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.f - pivot.y);
  rt.SetAnchoredPosition(ap);
}
}  // namespace

// Needs CalculateLayoutInput to have run for the same axis, as the stacking axis reads computed_.
void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  bool main = (axis == 1) == vertical_;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float size = self->rect().size()[axis];
  float padStart = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
  float pad = axis == 0 ? static_cast<float>(padding.left + padding.right) : static_cast<float>(padding.top + padding.bottom);
  float inner = size - pad;
  // where surplus room goes: 0 start, 0.5 middle, 1 end
  float align = axis == 0 ? AnchorX(childAlignment) : 1.f - AnchorY(childAlignment);
  auto startOffset = [&](float required) { return padStart + (inner - required) * align; };
  // Across the stacking direction each child is placed on its own, aligned within the padded
  // space.
  if (!main) {
    EachLayoutChild(gameObject(), reverseArrangement, [&](const GameObject& c, RectTransform& rt) {
      LayoutSizes s = GetLayoutSizes(c, axis);
      if (expand) s.flexible = std::max(s.flexible, 1.f);
      // A controlled child fills the inner space if it is flexible, otherwise stops at its
      // preferred size, and never goes below its minimum. With inner 500, minimum 50 and preferred
      // 200 it gets 200, or 500 when flexible.
      float childSize = control ? std::clamp(inner, s.min, s.flexible > 0.f ? std::max(inner, s.min) : s.preferred)
                                : rt.rect().size()[axis];
      SetChildAlongAxis(rt, axis, startOffset(childSize), childSize);
    });
    return;
  }
  const LayoutSizes& total = computed_[axis];
  // How far the children may grow from minimum to preferred: totals of 200 and 400 in a size of
  // 300 give 0.5, so each gets half of its own range. Equal totals give 1, which avoids dividing
  // by zero.
  float minMaxLerp = total.preferred > total.min ? Clamp01((size - total.min) / (total.preferred - total.min)) : 1.f;
  // Room beyond the preferred total is divided by flexible weight: 100 spare over a total of 2
  // adds 50 per unit. Without flexible weight it stays 0, and the alignment places the children in
  // the spare room.
  float flexMultiplier = size > total.preferred && total.flexible > 0.f ? (size - total.preferred) / total.flexible : 0.f;
  float pos = padStart;
  // The preferred total includes the padding, which startOffset accounts for itself, so it is
  // taken off here.
  if (flexMultiplier == 0.f) pos = startOffset(total.preferred - pad);
  EachLayoutChild(gameObject(), reverseArrangement, [&](const GameObject& c, RectTransform& rt) {
    LayoutSizes s = GetLayoutSizes(c, axis);
    if (!control) s.min = s.preferred = rt.rect().size()[axis];
    // These adjustments must match those in CalculateLayoutInput, or the children's sizes won't
    // add up to the totals used above.
    if (expand) s.flexible = std::max(s.flexible, 1.f);
    float childSize = LerpUnclamped(s.min, s.preferred, minMaxLerp) + s.flexible * flexMultiplier;
    SetChildAlongAxis(rt, axis, pos, childSize);
    pos += childSize + spacing;
  });
}

// ---------------------------------------------------------------- size fitter

void ContentSizeFitter::SetDirty() { QueueRebuildOf(*this); }

void ContentSizeFitter::OnEnable() {
  // Passing false counts a controller but not a group, so SetLayouts enters this object while
  // HasLayoutGroup doesn't report it.
  CountController(*this, false, countedOn_, true);
  SetDirty();
}

void ContentSizeFitter::OnDisable() {
  SetDirty();
  CountController(*this, false, countedOn_, false);
}

void ContentSizeFitter::SetLayout(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  if (fit == FitMode::Unconstrained) return;
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  // Includes a group on the same object, whose totals for this axis must already be computed.
  LayoutSizes s = GetLayoutSizes(gameObject(), axis);
  rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                fit == FitMode::MinSize ? s.min : s.preferred);
}

// ---------------------------------------------------------------- rebuild

namespace {
// Children come before the object's own groups, because a parent's totals read theirs. The walk
// enters only children that hold an enabled group.
void CalcInputs(GameObject& go, int axis) {
  if (!go.activeInHierarchy()) return;
  for (Transform* c : go.transform().children())
    if (HasLayoutGroup(c->gameObject())) CalcInputs(c->gameObject(), axis);
  for (auto& c : go.components())
    if ((c->type().roles & kRoleLayoutGroup) && c->enabled())
      static_cast<HorizontalOrVerticalLayoutGroup*>(c.get())->CalculateLayoutInput(axis);
}

void SetLayouts(GameObject& go, int axis, UiSystem& ui) {
  if (!go.activeInHierarchy()) return;
  // its own size first, then its children's
  for (auto& c : go.components())
    if ((c->type().roles & kRoleContentSizeFitter) && c->enabled()) static_cast<ContentSizeFitter*>(c.get())->SetLayout(axis);
  // The group below reads its own rectangle, which a fitter may just have resized.
  ui.FlushRects();
  for (auto& c : go.components())
    if ((c->type().roles & kRoleLayoutGroup) && c->enabled())
      static_cast<HorizontalOrVerticalLayoutGroup*>(c.get())->SetLayout(axis);
  // Child groups size their contents from the rectangles just assigned to them, so these are
  // flushed before going down.
  ui.FlushRects();
  for (Transform* c : go.transform().children())
    if (HasLayoutController(c->gameObject())) SetLayouts(c->gameObject(), axis, ui);
}
}  // namespace

void RebuildLayout(RectTransform& root, UiSystem& ui) {
  // horizontally first: a text's height depends on the width it is given
  for (int axis = 0; axis < 2; ++axis) {
    // Both steps finish for the whole tree on one axis before the next begins, so the vertical
    // totals are taken with the widths already set.
    CalcInputs(root.gameObject(), axis);
    SetLayouts(root.gameObject(), axis, ui);
  }
}

}  // namespace engine
