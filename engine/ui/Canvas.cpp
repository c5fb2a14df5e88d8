// Canvases: root scale and rectangle from the screen, and the element lists drawing and
// ray-casting walk.
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

// Places a root canvas on the screen and keeps the flat, hierarchy-ordered list of graphics that
// hit tests index. A scaler turns the screen size into a scale, UpdateRoot places the canvas with
// it when something changed, and RootSettled tells from recorded state whether that work can be
// skipped. Setting contentDirty_ makes elements() rebuild the lists on its next call; GraphicLeft
// and GraphicArrived patch them in place where they can and fall back to that rebuild. Elements
// point into groups_ and masks_ by index, and touchable_ into elements_, so these arrays must
// change together.
ENGINE_COMPONENT(Canvas);
ENGINE_COMPONENT(CanvasScaler);

namespace {
constexpr EnumName<CanvasScaler::ScaleMode> kScaleModes[] = {
    {CanvasScaler::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
    {CanvasScaler::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
};
constexpr EnumName<CanvasScaler::ScreenMatchMode> kScreenMatchModes[] = {
    {CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    {CanvasScaler::ScreenMatchMode::Expand, "Expand"},
    {CanvasScaler::ScreenMatchMode::Shrink, "Shrink"},
};
}  // namespace
ENGINE_NAMED_ENUM_DEFINE(CanvasScaler::ScaleMode, kScaleModes, "scale mode")
ENGINE_NAMED_ENUM_DEFINE(CanvasScaler::ScreenMatchMode, kScreenMatchModes, "screen match mode")

float CanvasScaler::ScaleFor(int w, int h) const {
  float s = 1.f;
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    s = scaleFactor;
  } else {
    // The landscape reference counts only with both sides positive; otherwise a landscape screen
    // is measured against the ordinary reference.
    const bool landscape = LandscapeLayout::IsLandscape(w, h) && landscapeReferenceResolution.x > 0.f &&
                           landscapeReferenceResolution.y > 0.f;
    const Vector2 ref = landscape ? landscapeReferenceResolution : referenceResolution;
    // A reference side of zero or less gives the neutral ratio 1 instead of a division by zero.
    float rw = ref.x > 0.f ? static_cast<float>(w) / ref.x : 1.f;
    float rh = ref.y > 0.f ? static_cast<float>(h) / ref.y : 1.f;
    switch (screenMatchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: {
        float m = Clamp01(matchWidthOrHeight);
        // Blending logarithms makes doubling and halving cancel: ratios 2 and 0.5 at m = 0.5
        // average to exponent 0, so s is 1, where a plain mean gives 1.25. A zero-sized screen has
        // no logarithm and keeps s at 1.
        if (rw > 0.f && rh > 0.f) s = std::exp2(LerpUnclamped(std::log2(rw), std::log2(rh), m));
        break;
      }
      // For a 1080x1920 reference on a 540x1200 screen the ratios are 0.5 and 0.625. Expand takes
      // 0.5, so the canvas is 1080x2400 and contains the reference; Shrink takes 0.625 and gets
      // 864x1920.
      case ScreenMatchMode::Expand: s = std::min(rw, rh); break;
      case ScreenMatchMode::Shrink: s = std::max(rw, rh); break;
    }
  }
  // PlaceRoot divides by this value, so NaN, infinity and scales near or below zero become 1.
  return std::isfinite(s) && s > 1e-4f ? s : 1.f;
}

bool Canvas::isRootCanvas() const {
  // Disabled canvases above are passed over, and this canvas's own enabled state plays no part.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // The walk goes on past the first match, so the outermost enabled canvas wins.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  // The recursion is one step deep: no enabled canvas stands above the root, so the root finds
  // itself and returns scale_.
  return root == this ? scale_ : root->scaleFactor();
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::ForceUpdateCanvases() {
  if (World* w = World::Current()) UiSystem::Of(*w).UpdateLayout();
}

void Canvas::ForgetPlacement() {
  // No real screen is -1 wide, so the next UpdateRoot cannot take its early return.
  screenW_ = screenH_ = -1;
  scalerSeen_ = false;
}

void Canvas::OnEnable() {
  ForgetPlacement();
  contentDirty_ = true;
  UiSystem::Of(*world()).AddCanvas(this);
}

void Canvas::OnDisable() { UiSystem::Of(*world()).RemoveCanvas(this); }

bool Canvas::UpdateRoot(int w, int h) {
  // components are only ever appended, and a removed one leaves the world
  const size_t count = gameObject().components().size();
  // The count alone would miss one component removed and another added between two calls; the
  // departures version catches that.
  const uint64_t departures = world()->departuresVersion();
  if (count != seenComponents_ || departures != seenDepartures_) {
    seenComponents_ = count;
    seenDepartures_ = departures;
    rect_ = RectTransform::Of(gameObject());
    scaler_ = GetComponent<CanvasScaler>();
  }
  const float s = scaler_ && scaler_->enabled() ? scaler_->ScaleFor(w, h) : 1.f;
  // Recorded before the early return too, so RootSettled compares against the settings the current
  // scale came from.
  SeeScaler();
  if (w == screenW_ && h == screenH_ && s == scale_ && Placed(w)) return false;
  PlaceRoot(w, h, s);
  return true;
}

// A scaler's settings bit for bit: equal bits give the same scale (the settings are plain
// fields, written without any signal, so they are compared).
static_assert(sizeof(CanvasScaler) == sizeof(Component) + sizeof(Canvas::ScalerSettings),
              "a new scaler setting must join ScalerSettings");
namespace {
// The browser build's standard library has no std::bit_cast yet.
uint32_t BitsOf(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
}  // namespace
Canvas::ScalerSettings Canvas::SettingsOf(const CanvasScaler& s) {
  // The static_assert checks the size only: a new setting must also be listed here, or RootSettled
  // misses its changes. Comparing bits makes 0 and -0 differ, which costs just one more
  // UpdateRoot.
  return {static_cast<uint32_t>(s.uiScaleMode),
          BitsOf(s.scaleFactor),
          BitsOf(s.referenceResolution.x),
          BitsOf(s.referenceResolution.y),
          BitsOf(s.landscapeReferenceResolution.x),
          BitsOf(s.landscapeReferenceResolution.y),
          static_cast<uint32_t>(s.screenMatchMode),
          BitsOf(s.matchWidthOrHeight)};
}

void Canvas::SeeScaler() {
  // Reads the scaler_ pointer that UpdateRoot has just refreshed, so it must run after that
  // lookup.
  scalerOn_ = scaler_ && scaler_->enabled();
  settings_ = scalerOn_ ? SettingsOf(*scaler_) : ScalerSettings{};
  scalerSeen_ = true;
}

bool Canvas::RootSettled(int w, int h) const {
  if (!enabled() || !gameObject().isLive()) return true;
  // These tests come before scaler_ is read, because the cached pointer holds only while no
  // component has come or gone.
  if (!scalerSeen_ || w != screenW_ || h != screenH_ || gameObject().components().size() != seenComponents_ ||
      world()->departuresVersion() != seenDepartures_)
    return false;
  const bool on = scaler_ && scaler_->enabled();
  if (on != scalerOn_) return false;
  if (on) {
    const ScalerSettings now = SettingsOf(*scaler_);
    uint32_t diff = 0;
    // The differing bits of each pair gather in diff, which stays zero only when the settings
    // match throughout.
    for (size_t i = 0; i < now.size(); ++i) diff |= now[i] ^ settings_[i];
    if (diff) return false;
  }
  // the scale is the one last worked out from these, so UpdateRoot's remaining test is this
  return Placed(w);
}

// A zero-width rectangle means the placement has not taken hold and must be done again, unless the
// screen itself is zero wide, where that width is correct.
bool Canvas::Placed(int w) const { return !rect_ || rect_->cachedRect().width > 0.f || w == 0; }

void Canvas::PlaceRoot(int w, int h, float s) {
  RectTransform* rt = rect_;
  screenW_ = w;
  screenH_ = h;
  scale_ = s;
  // The size in canvas units: a 1080x1920 screen at scale 2 gives 540x960.
  Vector2 size(static_cast<float>(w) / s, static_cast<float>(h) / s);
  // the canvas's own object sits at the screen's centre, scaled so that one unit is s pixels
  Transform& t = transform();
  Vector3 centre(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, 0.f);
  if (Transform* p = t.parent()) {
    t.SetPosition(centre);
    t.SetRotation(QuatIdentity());
    Vector3 ps = p->lossyScale();
    // Dividing by the parent's world scale leaves s overall: s = 2 under a parent scaled by 4
    // needs a local 0.5. A zero parent scale cannot be divided out, so s is used as it is.
    t.SetLocalScale(Vector3(ps.x != 0.f ? s / ps.x : s, ps.y != 0.f ? s / ps.y : s, 1.f));
  } else {
    t.SetLocalPosition(centre);
    t.SetLocalRotation(QuatIdentity());
    t.SetLocalScale(Vector3(s, s, 1.f));
  }
  if (rt) {
    // The centred pivot matches the rectangle below, which runs from minus half to plus half the
    // size around the origin.
    rt->SetPivot(Vector2(0.5f));
    rt->SetDriven(Rect(-size.x * 0.5f, -size.y * 0.5f, size.x, size.y));
    // children lay out again
    for (Transform* c : t.children())
      if (RectTransform* crt = c->gameObject().GetComponent<RectTransform>()) crt->MarkDirty();
  }
}

// ---------------------------------------------------------------- element lists

const std::vector<Canvas::Element>& Canvas::elements() {
  if (contentDirty_) {
    contentDirty_ = false;
    elements_.clear();
    touchable_.clear();
    groups_.clear();
    masks_.clear();
    // An inactive canvas ends up with empty lists. Passing true for top keeps this canvas's own
    // overrideSorting from stopping the walk at its first object.
    if (gameObject().activeInHierarchy()) Collect(gameObject(), -1, -1, true);
  }
  return elements_;
}

void Canvas::GraphicLeft(const Graphic* g) {
  // The lists are already due for a rebuild, so patching them would be wasted.
  if (contentDirty_) return;
  auto it = std::find_if(elements_.begin(), elements_.end(), [g](const Element& e) { return e.graphic == g; });
  if (it == elements_.end()) {
    // A graphic missing from a supposedly current list means the list cannot be relied on, so it
    // is rebuilt.
    contentDirty_ = true;
    return;
  }
  const auto i = static_cast<uint32_t>(it - elements_.begin());
  elements_.erase(it);
  // the touchable indices past it move down one
  size_t out = 0;
  // With {1, 3, 5} and element 3 gone, this leaves {1, 4}.
  for (uint32_t k : touchable_)
    if (k != i) touchable_[out++] = k > i ? k - 1 : k;
  touchable_.resize(out);
}

namespace {
size_t ComponentIndex(const GameObject& go, const Component* c) {
  const auto& comps = go.components();
  size_t i = 0;
  while (i < comps.size() && comps[i].get() != c) ++i;
  return i;
}

}  // namespace

void Canvas::GraphicArrived(Graphic* g, bool inOrder) {
  if (contentDirty_) return;
  // Each early return below leaves the flag set, so a case that cannot be settled here ends in a
  // full rebuild.
  contentDirty_ = true;  // until it has its place
  if (!inOrder) return;
  // its object's path up to this canvas's
  const Transform* const top = &transform();
  path_.clear();
  for (const Transform* t = &g->transform(); t != top; t = t->parent()) {
    // The top was reached without meeting this canvas, so the graphic is not below it.
    if (!t) return;
    path_.push_back(t);
  }
  path_.push_back(top);
  // the innermost widget group and mask: the last switched on at the nearest object holding one
  int group = -1, mask = -1;
  bool groupSeen = false, maskSeen = false;
  for (const Transform* t : path_) {
    // Walked backwards because Collect nests a later group or mask inside an earlier one on the
    // same object, which makes the last enabled one the innermost.
    const auto& comps = t->gameObject().components();
    for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
      const Component* c = it->get();
      if (!c->enabled()) continue;
      const uint32_t r = c->type().roles;
      if ((r & kRoleWidgetGroup) && !groupSeen) {
        groupSeen = true;
        for (size_t i = groups_.size(); i-- > 0 && group < 0;)
          if (groups_[i].group == c) group = static_cast<int>(i);
        // An enabled group that was never collected has no index to give the element.
        if (group < 0) return;
      } else if ((r & kRoleRectMask) && !maskSeen) {
        maskSeen = true;
        for (size_t i = masks_.size(); i-- > 0 && mask < 0;)
          if (masks_[i].mask == c) mask = static_cast<int>(i);
        if (mask < 0) return;
      }
    }
  }
  // whether an element comes before the graphic in hierarchy order: 1 yes, 0 no, -1 not known
  const size_t own = ComponentIndex(g->gameObject(), g);
  // Climbs from the element until it meets the graphic's path; where they meet, and from which
  // child, decides the order.
  auto before = [&](const Element& e) {
    const Transform* below = nullptr;
    for (const Transform* t = e.transform; t; below = t, t = t->parent()) {
      const size_t k = static_cast<size_t>(std::find(path_.begin(), path_.end(), t) - path_.begin());
      if (k == path_.size()) continue;
      // The element's own object is on the path: an ancestor is drawn before its descendants, and
      // on the same object the component order decides.
      if (!below) return k > 0 || ComponentIndex(g->gameObject(), e.graphic) < own ? 1 : 0;  // on the path
      if (k == 0) return 0;  // below the graphic's object
      // below two children of one object: the earlier sibling's subtree comes first
      for (const Transform* c : t->children()) {
        if (c == below) return 1;
        if (c == path_[k - 1]) return 0;
      }
      return -1;
    }
    return -1;
  };
  // Binary search for the first element that does not come before the graphic; it relies on
  // elements_ being in hierarchy order.
  size_t lo = 0, hi = elements_.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    const int b = before(elements_[mid]);
    if (b < 0) return;
    if (b) lo = mid + 1;
    else hi = mid;
  }
  // Already listed, so nothing is inserted, and the flag still set brings a rebuild.
  if ((lo > 0 && elements_[lo - 1].graphic == g) || (lo < elements_.size() && elements_[lo].graphic == g)) return;
  Element e{g, group, mask};
  e.transform = &g->transform();
  e.rect = RectTransform::Of(g->gameObject());
  elements_.insert(elements_.begin() + static_cast<std::ptrdiff_t>(lo), e);
  const auto at = static_cast<uint32_t>(lo);
  // Later indices move up before the new one goes in: with at = 2, {1, 2, 4} becomes {1, 3, 5},
  // then {1, 2, 3, 5} if the graphic is touchable.
  for (uint32_t& k : touchable_)
    if (k >= at) ++k;
  if (g->raycastTarget())
    touchable_.insert(std::lower_bound(touchable_.begin(), touchable_.end(), at), at);
  contentDirty_ = false;
}

void Canvas::SubtreeLeft(const Transform& moved) {
  if (contentDirty_) return;
  for (const Element& e : elements_)
    if (e.transform->IsChildOf(&moved)) return MarkContentDirty();
  // A group or mask may stand in a subtree without graphics, so the elements alone do not settle
  // it.
  for (const GroupNode& n : groups_)
    if (n.group->transform().IsChildOf(&moved)) return MarkContentDirty();
  for (const MaskNode& n : masks_)
    if (n.mask->transform().IsChildOf(&moved)) return MarkContentDirty();
}

bool Canvas::HitsRectangle(size_t i, Vector2 p, uint64_t layoutStamp) {
  // A new layout stamp drops each cached inverse and hit rectangle; between stamps, the
  // transform's world version reveals a move.
  if (layoutStamp != hitStamp_) {
    hitStamp_ = layoutStamp;
    for (Element& e : elements_) e.valid = false;
  }
  Element& e = elements_[i];
  if (!e.rect) return false;
  uint32_t v = e.transform->worldVersion();
  if (!e.valid || v != e.version) {
    const Matrix4& m = e.transform->localToWorldMatrix();
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    float det = a * d - b * c;
    // Written as a negation so that a NaN determinant counts as flat too.
    e.flat = !(std::abs(det) > 1e-12f);
    if (!e.flat) {
      float tx = m[3][0], ty = m[3][1];
      e.inverse[0] = d / det;
      e.inverse[1] = -b / det;
      e.inverse[2] = -c / det;
      e.inverse[3] = a / det;
      // The inverse offset undoes the translation: with scale 2 and tx = 100, inverse[0] is 0.5
      // and inverse[4] is -50, so p.x = 110 maps to 5.
      e.inverse[4] = -(e.inverse[0] * tx + e.inverse[1] * ty);
      e.inverse[5] = -(e.inverse[2] * tx + e.inverse[3] * ty);
    }
    const Rect& r = e.rect->cachedRect();
    const Vector4& pad = e.graphic->raycastPadding;
    // Positive padding enlarges the hit area: width 100 with pad.x = 10 and pad.z = 5 starts 10
    // further left and is 115 wide.
    e.hit = Rect(r.x - pad.x, r.y - pad.y, r.width + pad.x + pad.z, r.height + pad.y + pad.w);
    e.version = v;
    e.valid = true;
  }
  if (e.flat) return false;
  Vector2 local(e.inverse[0] * p.x + e.inverse[1] * p.y + e.inverse[4], e.inverse[2] * p.x + e.inverse[3] * p.y + e.inverse[5]);
  return e.hit.Contains(local);
}

void Canvas::Collect(GameObject& go, int group, int mask, bool top) {
  if (!go.activeInHierarchy()) return;
  const auto& comps = go.components();
  // one look at the components' roles first: most objects hold no graphic, group or mask
  const Canvas* nested = nullptr;
  const RectTransform* rect = nullptr;
  uint32_t roles = 0;
  for (const auto& c : comps) {
    const uint32_t r = c->type().roles;
    // The canvas and rectangle are noted even when disabled, while roles gathers enabled
    // components only.
    if ((r & kRoleCanvas) && !nested) nested = static_cast<const Canvas*>(c.get());
    if ((r & kRoleRectTransform) && !rect) rect = static_cast<const RectTransform*>(c.get());
    if (c->enabled()) roles |= r;
  }
  if (!top && nested && nested->enabled() && nested->overrideSorting) return;  // draws on its own
  // Groups and masks go in a pass before the graphics, so they cover graphics on the same object
  // whatever the component order.
  if (roles & (kRoleWidgetGroup | kRoleRectMask))
    for (const auto& c : comps) {
      if (!c->enabled()) continue;
      const uint32_t r = c->type().roles;
      if (r & kRoleWidgetGroup) {
        // The entry stores the enclosing group's index before group is replaced, which chains each
        // group to its parent; -1 ends the chain.
        groups_.push_back({static_cast<WidgetGroup*>(c.get()), group});
        group = static_cast<int>(groups_.size()) - 1;
      } else if (r & kRoleRectMask) {
        masks_.push_back({static_cast<RectMask*>(c.get()), mask});
        mask = static_cast<int>(masks_.size()) - 1;
      }
    }
  if (roles & kRoleGraphic)
    for (const auto& c : comps) {
      if (!c->enabled() || !(c->type().roles & kRoleGraphic)) continue;
      auto* g = static_cast<Graphic*>(c.get());
      Element e{g, group, mask};
      e.transform = &go.transform();
      e.rect = rect;
      // The size before the push is this element's index, so touchable_ stays ascending, as the
      // lower_bound in GraphicArrived needs.
      if (g->raycastTarget()) touchable_.push_back(static_cast<uint32_t>(elements_.size()));
      elements_.push_back(e);
    }
  // Children follow their parent's graphics, and since group and mask are passed by value, one
  // child's groups do not reach its siblings.
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), group, mask, false);
}

}  // namespace engine
