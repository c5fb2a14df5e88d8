// Graphic base: rectangle hit test with a cached inverse transform, the group and mask filters,
// and tint fades.
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

// Ties an interface element to its canvas, hit testing and tint animation. Enabling registers it
// with the canvas and queues a layout rebuild; disabling takes it off and queues another. HitArea
// tests the padded rectangle, while Raycast only asks whether a group or mask refuses the point,
// so a full hit needs both. A fade stores its end colours, start time and duration, and tint()
// computes the present colour from the clock, so nothing has to be ticked.
ENGINE_COMPONENT(Graphic);

RectTransform* Graphic::rectTransform() const {
  // A null result is not kept, so the lookup repeats until a RectTransform is found.
  if (!rect_) rect_ = GetComponent<RectTransform>();
  return rect_;
}

Canvas* Graphic::canvas() const {
  RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->cachedRect();
  vh.AddQuad(r.min(), r.max(), Vector2(0.f), Vector2(1.f), ToColor32(color), UiShade::Solid);
}

void Graphic::SetLayoutDirty() {
  if (!world() || !gameObject().isLive()) return;
  if (RectTransform* rt = rectTransform()) UiSystem::Of(*world()).QueueLayoutRebuild(rt);
}

void Graphic::SetRaycastTarget(bool on) {
  if (on == raycastTarget_) return;
  raycastTarget_ = on;
  if (Canvas* c = canvas()) c->MarkContentDirty();
}

void Graphic::OnEnable() {
  // Looks the component up afresh rather than through rectTransform(), which would return a
  // pointer cached earlier.
  rect_ = GetComponent<RectTransform>();
  if (Canvas* c = canvas()) c->GraphicArrived(this, UiSystem::Of(*world()).movesSettled());
  SetLayoutDirty();
}

void Graphic::OnDisable() {
  if (Canvas* c = canvas()) c->GraphicLeft(this);
  SetLayoutDirty();
}

bool Graphic::HitArea(Vector2 p) const {
  RectTransform* rt = rectTransform();
  Vector2 local;
  if (!rt || !rt->ScreenPointToLocal(p, local)) return false;
  const Rect& r = rt->cachedRect();
  // With 10 of left and 5 of right padding, a rectangle 100 wide becomes 115 wide and starts 10
  // further left.
  Rect hit(r.x - raycastPadding.x, r.y - raycastPadding.y, r.width + raycastPadding.x + raycastPadding.z,
           r.height + raycastPadding.y + raycastPadding.w);
  return hit.Contains(local);
}

bool Graphic::Raycast(Vector2 p) const {
  // by type record: widget groups and masks are final
  static const TypeInfo* groupType = &TypeOf<WidgetGroup>();
  static const TypeInfo* maskType = &TypeOf<RectMask>();
  bool groupsDone = false;
  // Starts at the element's own object, so a group or mask beside it counts too.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (auto& c : t->gameObject().components()) {
      const TypeInfo* type = &c->type();
      if ((type != groupType && type != maskType) || !c->enabled()) continue;
      if (type == groupType) {
        if (groupsDone) continue;
        auto* g = static_cast<const WidgetGroup*>(c.get());
        if (!g->blocksRaycasts) return false;
        // Only groups further up are skipped from here on; masks above still clip.
        if (g->ignoreParentGroups) groupsDone = true;
      } else if (!static_cast<const RectMask*>(c.get())->ScreenRect().Contains(p)) {
        return false;
      }
    }
  }
  return true;
}

double Graphic::Now(bool unscaled) const {
  if (!world()) return 0;
  const Time& t = world()->time();
  return unscaled ? t.unscaledTime : t.time;
}

Color Graphic::tint() const {
  if (fadeDuration_ <= 0.f) return tintTo_;
  double k = (Now(fadeUnscaled_) - fadeStart_) / static_cast<double>(fadeDuration_);
  // Written as a negation so that a NaN also ends at the target colour.
  if (!(k < 1.0)) return tintTo_;
  if (k < 0.0) k = 0.0;
  return tintFrom_ + (tintTo_ - tintFrom_) * static_cast<float>(k);
}

bool Graphic::tintFading() const {
  // A finished fade leaves its duration set, so the clock has to be compared as well.
  return fadeDuration_ > 0.f && Now(fadeUnscaled_) - fadeStart_ < static_cast<double>(fadeDuration_);
}

void Graphic::Fade(const Color& target, float duration, bool ignoreTimeScale) {
  // Must come first: tint() reads the fields overwritten below, and starting from its result keeps
  // an interrupted fade from jumping.
  tintFrom_ = tint();
  tintTo_ = target;
  fadeUnscaled_ = ignoreTimeScale;
  fadeStart_ = Now(ignoreTimeScale);
  // A negative, infinite or NaN duration becomes 0, which makes tint() return the target at once.
  fadeDuration_ = std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
  Color t = target;
  // Keeps the alpha a running fade is heading for, not the one it has reached.
  if (!useAlpha) t.w = tintTo_.w;
  Fade(t, duration, ignoreTimeScale);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color t = tint();
  if (fadeDuration_ > 0.f) t = tintTo_;  // keep the colour a running fade goes to
  t.w = alpha;
  Fade(t, duration, ignoreTimeScale);
}

void Graphic::Validate(Validation& v) const {
  if (!GetComponent<RectTransform>()) v.Problem("a " + type().name + " without a RectTransform");
}

}  // namespace engine
