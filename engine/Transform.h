// Position, rotation and scale of an object, its parent and ordered children. World values are
// cached and recomputed only after a change above them.
#pragma once
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform final : public Component {
 public:
  Transform() = default;

  // Local values.
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& r);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }
  void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r);

  // World values.
  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& r);
  void SetPositionAndRotation(const Vector3& p, const Quaternion& r);
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
  Vector3 lossyScale() const;
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }
  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vector3(0, 1, 0));
  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(const Vector3& d) const;
  Vector3 TransformVector(const Vector3& v) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world position, rotation and (as far as possible) scale.
  // Refused with an error log when it would make the object its own ancestor.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself
  // Child by path of names ("A/B").
  Transform* Find(std::string_view path) const;

  // Change counters for caches kept outside (the interface's rectangles and hit areas): the local
  // one moves with every change of this transform's own values or parent, the world one each time
  // the world matrix is recomputed after a change here or above.
  uint32_t localVersion() const { return localVersion_; }
  // Moves only with the local position and the parent (not with a rotation or a scale): an
  // interface element takes its Transform's place as its own when this one changes.
  uint32_t placeVersion() const { return placeVersion_; }
  uint32_t worldVersion() const {
    if (dirty_) Recompute();
    return worldVersion_;
  }

  // Set by the physics scene on transforms that carry colliders: their moves are reported.
  void SetTracked(bool t) { tracked_ = t; }
  bool tracked() const { return tracked_; }

 private:
  friend class World;
  friend class GameObject;
  friend class PhysicsScene;
  void MarkDirty();
  void MarkDirtyForce();
  void Recompute() const;
  void Reparent(Transform* parent);  // no value changes
  void LinearChanged() { linearDirty_ = true; }

  Vector3 localPosition_{0.f};
  Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
  Vector3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4 world_{1.f};
  mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
  // the rotation's columns times the scale: kept until the local rotation or scale changes, as a
  // parent's move makes every child compose its matrix again with the same local values
  mutable Vector3 linear_[3] = {Vector3(1.f, 0.f, 0.f), Vector3(0.f, 1.f, 0.f), Vector3(0.f, 0.f, 1.f)};
  mutable bool dirty_ = true;
  mutable bool linearDirty_ = true;
  // the world rotation is composed when asked for (most matrices are recomputed for a place, never
  // for a turn); dirty_ implies it
  mutable bool rotationDirty_ = true;
  uint32_t localVersion_ = 0;
  uint32_t placeVersion_ = 0;
  mutable uint32_t worldVersion_ = 0;
  bool tracked_ = false;  // colliders below care about moves
  bool queued_ = false;   // already in the world's moved list
};

}  // namespace engine
