// Transform hierarchy with cached world matrices.
#include "engine/Transform.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {
// Whether a canvas sits at t or above it (enabled or not: one enabled later looks afresh anyway).
bool AtOrBelowCanvas(const Transform* t) {
  // The walk starts at t itself. A null t gives false, which Reparent relies on when the new
  // parent is null.
  for (; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c->type().roles & kRoleCanvas) return true;
  return false;
}

// The inverse of the last few world matrices asked for, checked against the whole matrix: an
// object moved under a parent that stands still (the camera on its rig, a runner on its section)
// inverts the same matrix every step. Bit for bit the same result as inverting it again.
struct KeptInverse {
  Matrix4 of{0.f};
  Matrix4 inverse{0.f};
  bool valid = false;
};
thread_local KeptInverse tKeptInverses[4];

const Matrix4& InverseOf(const Transform* owner, const Matrix4& m) {
  // The owner's address only picks one of the four slots; the matrix comparison decides whether
  // the kept inverse fits. Owners sharing a slot just push each other out. The returned reference
  // holds until a later call on this thread refills the slot, so use it at once.
  KeptInverse& k = tKeptInverses[(reinterpret_cast<uintptr_t>(owner) >> 4) & 3];
  if (!k.valid || std::memcmp(&k.of, &m, sizeof m) != 0) {
    k.of = m;
    k.inverse = glm::inverse(m);
    k.valid = true;
  }
  return k.inverse;
}
}  // namespace

void Transform::MarkDirty() {
  // The early return holds because Recompute brings the parent up to date before the child: a
  // clean child has clean ancestors, so nothing clean can sit under a dirty transform.
  if (dirty_) return;  // everything below is dirty already
  dirty_ = true;
  rotationDirty_ = true;
  if (tracked_ && world()) world()->OnTransformMoved(this);
  for (Transform* c : children_) c->MarkDirty();
}

// Translation * rotation * scale, composed directly: the rotation's columns scaled, the position
// as the last column (the same values as the three full matrix products, for a fraction of them).
void Transform::Recompute() const {
  if (!dirty_) return;
  // A move of the parent or a new local position leaves these columns valid, so the quaternion is
  // converted again only after LinearChanged.
  if (linearDirty_) {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    linear_[0] = r[0] * localScale_.x;
    linear_[1] = r[1] * localScale_.y;
    linear_[2] = r[2] * localScale_.z;
    linearDirty_ = false;
  }
  const Vector3 &c0 = linear_[0], &c1 = linear_[1], &c2 = linear_[2];
  if (parent_) {
    // The parent's matrix must be current before it is read; this recurses up to the nearest clean
    // ancestor or the root.
    parent_->Recompute();
    // both are affine (last row 0, 0, 0, 1), so only the upper three rows need products
    const Matrix4& p = parent_->world_;
    world_[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z;
    world_[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z;
    world_[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z;
    // The parent's columns carry its rotation and scale, p[3] its place. With an unrotated parent
    // at x = 10 and scale 2, a local x of 1 ends at 2 * 1 + 10 = 12.
    world_[3] = p[0] * localPosition_.x + p[1] * localPosition_.y + p[2] * localPosition_.z + p[3];
  } else {
    world_[0] = Vector4(c0, 0.f);
    world_[1] = Vector4(c1, 0.f);
    world_[2] = Vector4(c2, 0.f);
    world_[3] = Vector4(localPosition_, 1.f);
  }
  ++worldVersion_;
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  ++placeVersion_;
  MarkDirtyForce();
}

void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = r;
  LinearChanged();
  MarkDirtyForce();
}

void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  LinearChanged();
  MarkDirtyForce();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  // Both values are written before the single MarkDirtyForce, so the change costs one walk over
  // the children and one step of localVersion_.
  localPosition_ = p;
  localRotation_ = r;
  LinearChanged();
  ++placeVersion_;
  MarkDirtyForce();
}

void Transform::MarkDirtyForce() {
  // Counted before the dirty check, so outside caches see each change even if nobody read the
  // matrix in between.
  ++localVersion_;
  // A change here must reach the moved-colliders list even when this transform was dirty already
  // (its descendants may have been recomputed since through another path).
  if (!dirty_) {
    MarkDirty();
    return;
  }
  if (tracked_ && world()) world()->OnTransformMoved(this);
  for (Transform* c : children_) c->MarkDirty();
}

Vector3 Transform::position() const {
  Recompute();
  return Vector3(world_[3]);
}

Quaternion Transform::rotation() const {
  Recompute();
  if (rotationDirty_) {
    // Composed from rotations alone, recursing through the parents, so no scale has to be taken
    // out of the world matrix. Recompute above has to run first: it clears dirty_, and a later
    // MarkDirty then gets past its early return and sets rotationDirty_ again.
    worldRotation_ = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
    rotationDirty_ = false;
  }
  return worldRotation_;
}

const Matrix4& Transform::localToWorldMatrix() const {
  Recompute();
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

void Transform::SetPosition(const Vector3& p) {
  if (parent_)
    SetLocalPosition(Vector3(InverseOf(parent_, parent_->localToWorldMatrix()) * Vector4(p, 1.f)));
  else
    SetLocalPosition(p);
}

void Transform::SetRotation(const Quaternion& r) {
  // The world rotation is local to the parent once the parent's own is undone on the left.
  // Normalizing keeps rounding in the product from leaving a quaternion that is not of unit
  // length.
  if (parent_)
    SetLocalRotation(glm::normalize(glm::inverse(parent_->rotation()) * r));
  else
    SetLocalRotation(r);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  if (parent_) {
    // Only the parent's matrix and rotation are read here, so writing localPosition_ before
    // localRotation_ is computed does not disturb the second line.
    localPosition_ = Vector3(InverseOf(parent_, parent_->localToWorldMatrix()) * Vector4(p, 1.f));
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
  } else {
    localPosition_ = p;
    localRotation_ = r;
  }
  LinearChanged();
  ++placeVersion_;
  MarkDirtyForce();
}

// Multiplies the scales axis by axis and ignores the rotations between them. Under a turned parent
// with unequal scales the true matrix is sheared, and this is only an approximation of it.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  Vector3 d = worldPoint - position();
  // A target at this very position gives no direction, so the rotation is left as it was.
  if (SqrMagnitude(d) > 0.f) SetRotation(LookRotation(d, worldUp));
}

// The 1 in w applies the translation; TransformVector passes 0, which keeps rotation and scale but
// drops the place.
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1.f)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.f));
}
// Undoes the rotation only, so the length of d is kept whatever the scale.
Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
Vector3 Transform::TransformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.f)); }

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (!world()) return 0;
    auto& r = world()->roots();
    auto it = std::find(r.begin(), r.end(), &gameObject());
    // A root that is not in the world's list reports 0, the same as the first one.
    return it == r.end() ? 0 : static_cast<int>(it - r.begin());
  }
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  // Roots are not reordered here; the call does nothing for them.
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // Clamped after the removal, so index counts places among the other siblings. With four
  // children, an index of 4 meets a size of 3 and becomes 3, the end.
  size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(s.size())));
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), this);
  if (world()) world()->HierarchyChanged(AtOrBelowCanvas(parent_), this, parent_);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

// Walks one part at a time from this transform. An empty path returns this transform itself, ".."
// above a root gives null, and among children of the same name the first in sibling order wins. A
// trailing slash is harmless: "A/" leaves an empty rest and ends at A.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    if (part == ".") {
      next = cur;
    } else if (part == "..") {
      next = cur->parent_;
    } else {
      for (Transform* c : cur->children_)
        if (c->gameObject().name == part) { next = c; break; }
    }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::Reparent(Transform* parent) {
  GameObject& go = gameObject();
  // Asked before the links change, as the old ancestors can't be reached from here afterwards;
  // leaving a canvas counts as much as entering one.
  const bool nearCanvas = world() && (AtOrBelowCanvas(this) || AtOrBelowCanvas(parent));
  Transform* oldParent = parent_;
  if (parent_) {
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  } else if (go.isInScene() && world()) {
    world()->RemoveRoot(&go);
  }
  parent_ = parent;
  // The object becomes the last child of its new parent. Only scene objects are entered among the
  // world's roots.
  if (parent) parent->children_.push_back(this);
  else if (go.isInScene() && world()) world()->AddRoot(&go);
  if (world()) world()->HierarchyChanged(nearCanvas, this, oldParent);
  ++placeVersion_;
  MarkDirtyForce();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this also refuses making an object its own
  // parent.
  if (parent && parent->IsChildOf(this)) {
    log::Error("Cannot make {0} a child of its own descendant {1}", gameObject().name, parent->gameObject().name);
    return;
  }
  GameObject& go = gameObject();
  if (parent && go.isInScene() && !parent->gameObject().isInScene()) {
    log::Error("Cannot move the scene object {0} under the template object {1}", go.name, parent->gameObject().name);
    return;
  }
  Vector3 wp{0.f}, ls = localScale_;
  Quaternion wr{1.f, 0.f, 0.f, 0.f};
  // World values and the active state depend on the old parent, so they are read before Reparent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ls = lossyScale();
  }
  bool wasActive = go.activeInHierarchy();
  Reparent(parent);
  if (worldPositionStays) {
    Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
    Vector3 s = ls;
    // Divides out the new parent's scale: a world scale of 2 under a parent of 4 becomes 0.5
    // locally. An axis where the parent's scale is 0 can't be divided, so it takes the world scale
    // as it is.
    for (int i = 0; i < 3; ++i) s[i] = ps[i] != 0.f ? ls[i] / ps[i] : ls[i];
    localScale_ = s;
    LinearChanged();
    SetPositionAndRotation(wp, wr);
  }
  bool parentActive = parent ? parent->gameObject().activeInHierarchy() : true;
  // Compared with the state before the move, so going from one active parent to another reports no
  // activation change.
  bool now = go.activeSelf() && parentActive;
  World* w = world();
  if (parent && !go.isInScene() && parent->gameObject().isInScene()) {
    // an inert object placed into the scene comes to life
    w->SettleActiveTree(go);
    w->BringToLife(go);
  } else if (now != wasActive) {
    w->ActivationChanged(go, now);
  }
}

}  // namespace engine
