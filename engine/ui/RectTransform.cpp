// Rectangle layout: anchors and pivot against the parent's rectangle, kept in step with the
// object's Transform.
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Turns anchors, pivot, anchored position and size delta into a rectangle and a local position,
// and takes direct moves of the Transform back into the anchored position. A setter that changes a
// value marks the element dirty and queues it with the UiSystem; Recompute then does the
// arithmetic and Place writes the Transform. The Transform's place version tells the two
// directions apart: when it differs from the stored baseline, something other than Place has moved
// the element. Recompute reads the parent's stored rectangle, so parents have to be laid out
// before their children.
ENGINE_COMPONENT(RectTransform);

void FieldTraits<RectAnchoredPosition, void>::Read(RectAnchoredPosition& d, const Json& j, ReadContext& ctx) {
  FieldTraits<Vector2>::Read(d.value, j, ctx);
}
void FieldTraits<RectAnchoredPosition, void>::Write(const RectAnchoredPosition& s, Json& j, const WriteContext& ctx) {
  FieldTraits<Vector2>::Write(s.value, j, ctx);
}

// While the baseline is kUnknown, the current place version is taken as already seen, so a
// position set before the first call is not mistaken for a move. A clone's baseline is 0, not
// unknown, so it skips this step.
uint32_t& RectTransform::seenLocal() const {
  if (anchored_.baseline == RectAnchoredPosition::kUnknown) anchored_.baseline = transform().placeVersion();
  return anchored_.baseline;
}

namespace {
// The tolerance keeps rounding noise from counting as a changed rectangle and raising
// rectVersion_.
bool NearlyEqual(Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }
}  // namespace

// Comparing type identity is enough because the class is final: no subclass could be missed.
RectTransform* RectTransform::Of(const GameObject& go) {
  static const TypeInfo* type = &TypeOf<RectTransform>();
  for (auto& c : go.components())
    if (&c->type() == type) return static_cast<RectTransform*>(c.get());
  return nullptr;
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? Of(p->gameObject()) : nullptr;
}

// The search starts at the element itself and passes over canvases that are disabled or do not
// draw on their own.
Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled() && c->drawsOnItsOwn()) return c;
  return nullptr;
}

// The flag is set even outside a live world, where nothing is queued; rect() then recomputes on
// demand.
void RectTransform::MarkDirty() {
  dirty_ = true;
  if (gameObject().isLive() && world()) UiSystem::Of(*world()).QueueLayout(this);
}

void RectTransform::OnEnable() {
  seenLocal();  // writes from here on move the element
  MarkDirty();
  if (RectTransform* p = parentRect()) UiSystem::Of(*world()).QueueLayoutRebuild(p);
}

void RectTransform::OnDisable() {
  if (!world()) return;
  // the hit areas of the graphics beside it point at it; an element without graphics is in no
  // list, and graphics switched off with their object take themselves out of theirs
  if (gameObject().activeInHierarchy() && GetComponent<Graphic>())
    if (Canvas* c = canvas()) c->MarkContentDirty();
  if (RectTransform* p = parentRect()) UiSystem::Of(*world()).QueueLayoutRebuild(p);
}

// An unbound element has no valid ref_ and a driven one does not follow its anchors, so both are
// left alone. Example: with ref_.x 50 and an anchored x of 10 the Transform sits at 60; code that
// moves it to 75 makes the anchored x 25.
void RectTransform::Adopt() const {
  if (!bound_ || driven_) return;
  const Transform& t = transform();
  if (t.placeVersion() == seenLocal()) return;
  // after a change of parent the reference point is not known until the next layout
  if (parentSeen_.GetObject() != parentRect()) return;
  Vector3 lp = t.localPosition();
  anchored_.value = Vector2(lp.x, lp.y) - ref_;
  seenLocal() = t.placeVersion();
}

void RectTransform::Sync() const {
  if (world() && gameObject().isLive()) {
    UiSystem& ui = UiSystem::Of(*world());
    // A rectangle asked for during layout must not start the layout again.
    if (!ui.inLayout()) ui.UpdateLayout();
  }
  Adopt();
}

Vector2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_.value;
}

void RectTransform::Place() {
  Transform& t = transform();
  Vector3 lp = t.localPosition();
  Vector2 want = ref_ + anchored_.value;
  // Writes only on a difference, and keeps z, which the layout does not own. Recording the version
  // afterwards stops Adopt from taking this write for an outside move.
  if (lp.x != want.x || lp.y != want.y) t.SetLocalPosition(Vector3(want.x, want.y, lp.z));
  seenLocal() = t.placeVersion();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  // Needed although the value is overwritten next: it records the current place version. Otherwise
  // a later Recompute could find an unseen move and replace v with it.
  Adopt();
  anchored_.value = v;
  if (bound_ && !dirty_ && !driven_)
    Place();  // the anchors' reference point is known: no layout needed
  else
    MarkDirty();
}

// The anchored position stays as it is, so the element shifts with its reference point at the next
// layout. An equal value queues nothing.
void RectTransform::SetAnchorMin(Vector2 v) {
  Adopt();
  if (v == anchorMin_) return;
  anchorMin_ = v;
  MarkDirty();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  Adopt();
  if (v == anchorMax_) return;
  anchorMax_ = v;
  MarkDirty();
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
  Adopt();
  if (mn == anchorMin_ && mx == anchorMax_) return;
  anchorMin_ = mn;
  anchorMax_ = mx;
  MarkDirty();
}
void RectTransform::SetPivot(Vector2 v) {
  Adopt();
  if (v == pivot_) return;
  pivot_ = v;
  MarkDirty();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  if (v == sizeDelta_) return;
  Adopt();
  sizeDelta_ = v;
  MarkDirty();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_); }

// Moves the lower-left corner and leaves the upper-right one in place. On one axis with pivot 0.5,
// size delta 100 and anchored position 0, the offsets are -50 and 50; setting -30 gives offset 20,
// size delta 80 and position 10, so the offsets become -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 offset = v - offsetMin();
  Vector2 ap = anchoredPosition();
  sizeDelta_ -= offset;
  SetAnchoredPosition(ap + offset * (Vector2(1.f) - pivot_));
  // SetAnchoredPosition may only have moved the Transform, and the new size still needs a layout.
  MarkDirty();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 offset = v - offsetMax();
  Vector2 ap = anchoredPosition();
  sizeDelta_ += offset;
  SetAnchoredPosition(ap + offset * pivot_);
  MarkDirty();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  RectTransform* p = parentRect();
  float parentSize = p ? p->rect().size()[i] : 0.f;
  Vector2 sd = sizeDelta_;
  // The anchored region already supplies part of the size: in a parent 400 wide with anchors 0 to
  // 1, a size of 300 needs a delta of -100.
  sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.f : 0.f;
  Vector2 mn = anchorMin_, mx = anchorMax_, sd = sizeDelta_;
  Vector2 ap = anchoredPosition();
  mn[axis] = mx[axis] = a;
  sd[axis] = size;
  // Places the pivot so that the near side lies `inset` from the edge. Right edge, inset 10, size
  // 100, pivot 0.5: -10 - 50 = -60, which puts the right side at -10.
  ap[axis] = end ? -inset - size * (1.f - pivot_[axis]) : inset + size * pivot_[axis];
  anchorMin_ = mn;
  anchorMax_ = mx;
  sizeDelta_ = sd;
  anchored_.value = ap;
  MarkDirty();
}

Rect RectTransform::rect() const {
  Sync();
  if (dirty_ || !bound_) const_cast<RectTransform*>(this)->Recompute();  // outside the scene
  return rect_;
}

void RectTransform::SetDriven(const Rect& r) {
  driven_ = true;
  dirty_ = false;
  bound_ = true;
  if (!(r == rect_)) {
    rect_ = r;
    ++rectVersion_;
  }
}

bool RectTransform::Recompute() { return Recompute(parentRect(), world() ? &UiSystem::Of(*world()) : nullptr); }

// Example: parent (-200, -400, 400, 800), anchors (0, 1) to (1, 1), pivot (0.5, 1), size delta
// (-80, 200). The size is (320, 200), the rectangle starts at (-160, -200) and the reference point
// is (0, 400); an anchored position of (0, -40) puts the Transform at (0, 360).
bool RectTransform::Recompute(RectTransform* p, UiSystem* ui) {
  dirty_ = false;
  if (driven_) {
    Canvas* c = GetComponent<Canvas>();
    if (c && c->enabled() && c->isRootCanvas()) return false;  // the canvas sets it
    driven_ = false;
    bound_ = false;
  }
  Rect parent = p ? p->rect_ : Rect();
  Vector2 psize = parent.size();
  Vector2 size = psize * (anchorMax_ - anchorMin_) + sizeDelta_;
  Rect r(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
  Vector2 ref = parent.min() + psize * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
  const Transform& t = transform();
  if (t.placeVersion() != seenLocal()) {
    // The Transform was placed directly since the last layout (or since the element was made, or
    // it changed parent): that place becomes the anchored position.
    Vector3 lp = t.localPosition();
    // With the same parent, the move was made against the old reference point: moved to 30 while
    // ref_ was 0, the element keeps 30 as its offset even if the new reference is 50, and lands at
    // 80. After a change of parent the new point is used, which keeps the local position.
    bool sameRef = bound_ && parentSeen_.GetObject() == p;
    anchored_.value = Vector2(lp.x, lp.y) - (sameRef ? ref_ : ref);
  }
  ref_ = ref;
  bound_ = true;
  parentSeen_.Set(p);
  Place();
  if (ui) ui->CountRecompute();
  bool changed = !(NearlyEqual(r.min(), rect_.min()) && NearlyEqual(r.size(), rect_.size()));
  if (changed) {
    rect_ = r;
    ++rectVersion_;
  }
  return changed;
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
  Rect r = rect();
  c[0] = Vector3(r.xMin(), r.yMin(), 0.f);
  c[1] = Vector3(r.xMin(), r.yMax(), 0.f);
  c[2] = Vector3(r.xMax(), r.yMax(), 0.f);
  c[3] = Vector3(r.xMax(), r.yMin(), 0.f);
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
  GetLocalCorners(c);
  const Matrix4& m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) c[i] = Vector3(m * Vector4(c[i], 1.f));
}

Rect RectTransform::ScreenBounds() const {
  Vector3 c[4];
  GetWorldCorners(c);
  Vector2 mn(c[0]), mx(c[0]);
  // Rotation or negative scale can make any corner the extreme one, so all four are compared.
  for (int i = 1; i < 4; ++i) {
    mn = glm::min(mn, Vector2(c[i]));
    mx = glm::max(mx, Vector2(c[i]));
  }
  return Rect::MinMax(mn, mx);
}

bool RectTransform::ScreenPointToLocal(Vector2 p, Vector2& local) const {
  Sync();
  const Matrix4& m = transform().localToWorldMatrix();
  // the 2D part of the matrix: screen = A * local + t
  float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  float det = a * d - b * c;
  // Written as a negation so that a NaN determinant is refused too. With scale 2 and translation
  // (100, 50), the point (120, 70) becomes (10, 10).
  if (!(std::abs(det) > 1e-12f)) return false;
  Vector2 q = p - Vector2(m[3][0], m[3][1]);
  local = Vector2((d * q.x - b * q.y) / det, (-c * q.x + a * q.y) / det);
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
  Vector2 local;
  return ScreenPointToLocal(p, local) && rect().Contains(local);
}

void RectTransform::Validate(Validation& v) const {
  auto inside = [](Vector2 a) { return a.x >= 0.f && a.x <= 1.f && a.y >= 0.f && a.y <= 1.f; };
  if (!inside(anchorMin_) || !inside(anchorMax_))
    v.Problem("an anchor outside 0-1; anchors are shares of the parent's rectangle");
  else if (anchorMin_.x > anchorMax_.x || anchorMin_.y > anchorMax_.y)
    v.Problem("anchorMin lies beyond anchorMax");
}

}  // namespace engine
