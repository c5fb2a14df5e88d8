// Widget groups: opacity and switches combined with the groups above.
#include "engine/ui/WidgetGroup.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Combines opacity and input switches along the chain of parents: one upward walk visits the
// enabled groups, and each query folds its own value over them on demand, with nothing cached.
// Changes travel the other way, from a group to the Selectables below it.
ENGINE_COMPONENT(WidgetGroup);

namespace {
// Walks the enabled groups from `t` upwards until one ignores its parents.
template <class F>
void EachGroup(const Transform* t, F&& f) {
  for (; t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if ((c->type().roles & kRoleWidgetGroup) && c->enabled()) {
        const auto& g = static_cast<const WidgetGroup&>(*c);
        if (!f(g)) return;
        // Tested after f, so a group that ignores its parents still counts itself.
        if (g.ignoreParentGroups) return;
      }
}
}  // namespace

float WidgetGroup::EffectiveAlpha() const {
  float a = 1.f;
  EachGroup(&transform(), [&](const WidgetGroup& g) {
    // A 0.5 group inside a 0.8 one gives 0.4, or 0.5 if the inner one ignores its parents.
    a *= g.alpha;
    return true;
  });
  return a;
}

bool WidgetGroup::EffectiveInteractable() const { return AllowsInteraction(gameObject()); }
bool WidgetGroup::EffectiveBlocksRaycasts() const { return AllowsRaycasts(gameObject()); }

bool WidgetGroup::AllowsInteraction(const GameObject& go) {
  bool ok = true;
  EachGroup(&go.transform(), [&](const WidgetGroup& g) {
    ok = ok && g.interactable_;
    // False ends the walk, as one refusal settles the answer; with no groups it stays true.
    return ok;
  });
  return ok;
}

bool WidgetGroup::AllowsRaycasts(const GameObject& go) {
  bool ok = true;
  EachGroup(&go.transform(), [&](const WidgetGroup& g) {
    ok = ok && g.blocksRaycasts;
    return ok;
  });
  return ok;
}

void WidgetGroup::SetInteractable(bool v) {
  // An unchanged value skips the search through the subtree.
  if (v == interactable_) return;
  interactable_ = v;
  Changed();
}

void WidgetGroup::Changed() {
  for (Selectable* s : gameObject().GetComponentsInChildren<Selectable>()) s->OnGroupChanged();
}

void WidgetGroup::OnEnable() {
  if (RectTransform* rt = GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) c->MarkContentDirty();
  Changed();
}

void WidgetGroup::OnDisable() {
  if (RectTransform* rt = GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) c->MarkContentDirty();
  // The walk skips disabled groups, so the Selectables' answer may differ now.
  Changed();
}

}  // namespace engine
