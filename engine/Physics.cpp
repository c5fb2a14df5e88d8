// Trigger detection. Colliders without a body sit in a hashed uniform grid that changes only when
// one of them moves; each step, only the colliders with a body look into the cells they cover,
// so the cost of a step follows what is near the moving bodies, never the number of triggers far
// away. Overlaps are kept as sorted pair lists: an overlap that is in this step's list and not in
// the last one has begun.
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- shapes

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool ShapeFinite(const ColliderShape& s) {
  if (s.kind == ColliderShape::Kind::Box)
    return Finite(s.center) && Finite(s.halfExtents) && Finite(s.axes[0]) && Finite(s.axes[1]) && Finite(s.axes[2]);
  return Finite(s.p0) && Finite(s.p1) && std::isfinite(s.radius);
}

// Unit axes from the columns of a (possibly scaled, mirrored or sheared) matrix; a degenerate
// column (zero scale) is replaced by a direction perpendicular to the others.
void Orthonormal(const Vector3 col[3], Vector3 u[3]) {
  static const Vector3 world[3] = {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    Vector3 v = col[i];
    for (int j = 0; j < i; ++j) v -= glm::dot(v, u[j]) * u[j];
    float len2 = glm::dot(v, v);
    if (!(len2 > 1e-20f) || !std::isfinite(len2)) {
      for (int k = 0; k < 3; ++k) {
        v = world[(i + k) % 3];
        for (int j = 0; j < i; ++j) v -= glm::dot(v, u[j]) * u[j];
        len2 = glm::dot(v, v);
        if (len2 > 0.1f) break;
      }
    }
    u[i] = v / std::sqrt(len2);
  }
}

struct Placement {
  Vector3 center;
  Vector3 col[3];
  float len[3];
};

Vector3 PlacedCenter(const Matrix4& m, const Vector3& localCenter) { return Vector3(m * Vector4(localCenter, 1.f)); }

Placement Place(const Transform& t, const Vector3& localCenter) {
  const Matrix4& m = t.localToWorldMatrix();
  Placement p;
  p.center = PlacedCenter(m, localCenter);
  for (int i = 0; i < 3; ++i) {
    p.col[i] = Vector3(m[i]);
    p.len[i] = glm::length(p.col[i]);
  }
  return p;
}

float Clamp01f(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

// Squared distance between segments p1q1 and p2q2.
float SegmentSegmentDist2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  const float eps = 1e-12f;
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.f, t = 0.f;
  if (a <= eps && e <= eps) return glm::dot(r, r);
  if (a <= eps) {
    t = Clamp01f(f / e);
  } else {
    float c = glm::dot(d1, r);
    if (e <= eps) {
      s = Clamp01f(-c / a);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      s = denom > eps * a * e ? Clamp01f((b * f - c * e) / denom) : 0.f;
      t = (b * s + f) / e;
      if (t < 0.f) {
        t = 0.f;
        s = Clamp01f(-c / a);
      } else if (t > 1.f) {
        t = 1.f;
        s = Clamp01f((b - c) / a);
      }
    }
  }
  Vector3 c1 = p1 + d1 * s, c2 = p2 + d2 * t;
  Vector3 d = c1 - c2;
  return glm::dot(d, d);
}

// Squared distance between the segment p0p1 and an oriented box, exact: along the segment the
// squared distance is a convex piecewise quadratic whose pieces end where the segment crosses a
// face plane, so the minimum of each piece is found in closed form.
float SegmentBoxDist2(const Vector3& p0, const Vector3& p1, const ColliderShape& box) {
  float a[3], d[3], h[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = glm::dot(p0 - box.center, box.axes[i]);
    d[i] = glm::dot(p1 - box.center, box.axes[i]) - a[i];
    h[i] = box.halfExtents[i];
  }
  auto distAt = [&](float t) {
    float s = 0.f;
    for (int i = 0; i < 3; ++i) {
      float x = a[i] + t * d[i];
      float ex = x > h[i] ? x - h[i] : (x < -h[i] ? -h[i] - x : 0.f);
      s += ex * ex;
    }
    return s;
  };
  float ts[8];
  int n = 0;
  ts[n++] = 0.f;
  ts[n++] = 1.f;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) continue;
    for (float bound : {-h[i], h[i]}) {
      float t = (bound - a[i]) / d[i];
      if (t > 0.f && t < 1.f) ts[n++] = t;
    }
  }
  for (int i = 1; i < n; ++i)  // at most 8 values
    for (int k = i; k > 0 && ts[k - 1] > ts[k]; --k) std::swap(ts[k - 1], ts[k]);
  float best = std::min(distAt(0.f), distAt(1.f));
  for (int k = 0; k + 1 < n; ++k) {
    float t0 = ts[k], t1 = ts[k + 1];
    if (!(t1 > t0)) continue;
    float tm = 0.5f * (t0 + t1);
    float A = 0.f, B = 0.f;
    for (int i = 0; i < 3; ++i) {
      float x = a[i] + tm * d[i];
      float bound;
      if (x > h[i]) bound = h[i];
      else if (x < -h[i]) bound = -h[i];
      else continue;
      A += d[i] * d[i];
      B += 2.f * d[i] * (a[i] - bound);
    }
    if (A > 0.f) best = std::min(best, distAt(std::clamp(-B / (2.f * A), t0, t1)));
  }
  return best;
}

// Separating axis test of two oriented boxes (the 15 axes).
bool BoxBox(const ColliderShape& A, const ColliderShape& B) {
  const float eps = 1e-6f;
  float R[3][3], AbsR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(A.axes[i], B.axes[j]);
      AbsR[i][j] = std::abs(R[i][j]) + eps;
    }
  Vector3 tw = B.center - A.center;
  float t[3] = {glm::dot(tw, A.axes[0]), glm::dot(tw, A.axes[1]), glm::dot(tw, A.axes[2])};
  const Vector3& a = A.halfExtents;
  const Vector3& b = B.halfExtents;
  float ra, rb;
  for (int i = 0; i < 3; ++i) {
    ra = a[i];
    rb = b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2];
    if (std::abs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    ra = a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j];
    rb = b[j];
    if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  // A.axes[i] x B.axes[j]
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
      rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
      if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b) {
  using K = ColliderShape::Kind;
  if (a.kind == K::Round && b.kind == K::Round) {
    float r = a.radius + b.radius;
    return SegmentSegmentDist2(a.p0, a.p1, b.p0, b.p1) <= r * r;
  }
  if (a.kind == K::Round) return SegmentBoxDist2(a.p0, a.p1, b) <= a.radius * a.radius;
  if (b.kind == K::Round) return SegmentBoxDist2(b.p0, b.p1, a) <= b.radius * b.radius;
  return BoxBox(a, b);
}

Collider::Bounds BoundsOf(const ColliderShape& s) {
  Collider::Bounds out;
  if (s.kind == ColliderShape::Kind::Box) {
    Vector3 e(0.f);
    for (int i = 0; i < 3; ++i) e += glm::abs(s.axes[i]) * s.halfExtents[i];
    out.min = s.center - e;
    out.max = s.center + e;
  } else {
    out.min = glm::min(s.p0, s.p1) - Vector3(s.radius);
    out.max = glm::max(s.p0, s.p1) + Vector3(s.radius);
  }
  return out;
}

Collider::Bounds Collider::ComputeBounds() const { return BoundsOf(WorldShape()); }

int Collider::ShapeFields(float out[8]) const {
  out[0] = center.x;
  out[1] = center.y;
  out[2] = center.z;
  return 3;
}

int BoxCollider::ShapeFields(float out[8]) const {
  int n = Collider::ShapeFields(out);
  for (int i = 0; i < 3; ++i) out[n++] = size[i];
  return n;
}

int SphereCollider::ShapeFields(float out[8]) const {
  int n = Collider::ShapeFields(out);
  out[n++] = radius;
  return n;
}

int CapsuleCollider::ShapeFields(float out[8]) const {
  int n = Collider::ShapeFields(out);
  out[n++] = radius;
  out[n++] = height;
  std::memcpy(&out[n++], &direction, sizeof(float));
  return n;
}

ColliderShape BoxCollider::WorldShape() const {
  Placement p = Place(transform(), center);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = p.center;
  Orthonormal(p.col, s.axes);
  for (int i = 0; i < 3; ++i) s.halfExtents[i] = std::abs(size[i]) * 0.5f * p.len[i];
  return s;
}

ColliderShape SphereCollider::WorldShape() const {
  Placement p = Place(transform(), center);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Round;
  s.center = s.p0 = s.p1 = p.center;
  s.radius = std::abs(radius) * std::max({p.len[0], p.len[1], p.len[2]});
  return s;
}

ColliderShape CapsuleCollider::WorldShape() const {
  Placement p = Place(transform(), center);
  int d = direction >= 0 && direction <= 2 ? direction : 1;
  Vector3 u[3];
  Orthonormal(p.col, u);
  ColliderShape s;
  s.kind = ColliderShape::Kind::Round;
  s.center = p.center;
  s.radius = std::abs(radius) * std::max(p.len[(d + 1) % 3], p.len[(d + 2) % 3]);
  float half = std::abs(height) * 0.5f * p.len[d];
  float seg = std::max(0.f, half - s.radius);
  s.segment = true;
  s.reach = u[d] * seg;
  s.p0 = p.center - s.reach;
  s.p1 = p.center + s.reach;
  return s;
}

// ---------------------------------------------------------------- the scene

namespace {

constexpr int kCellBits = 21;
constexpr int32_t kCellLimit = (1 << (kCellBits - 1)) - 1;
constexpr int64_t kMaxCellsPerCollider = 128;  // larger static colliders are tested one by one
constexpr int64_t kMaxCellsPerQuery = 4096;    // larger queries walk every static collider

struct CellRange {
  int32_t lo[3] = {0, 0, 0};
  int32_t hi[3] = {-1, -1, -1};
  int64_t Count() const {
    int64_t n = 1;
    for (int i = 0; i < 3; ++i) n *= static_cast<int64_t>(hi[i]) - lo[i] + 1;
    return n;
  }
  bool operator==(const CellRange& o) const {
    for (int i = 0; i < 3; ++i)
      if (lo[i] != o.lo[i] || hi[i] != o.hi[i]) return false;
    return true;
  }
};

uint64_t CellKey(int32_t x, int32_t y, int32_t z) {
  auto u = [](int32_t v) { return static_cast<uint64_t>(static_cast<uint32_t>(v + kCellLimit + 1)) & ((1u << kCellBits) - 1); };
  return (u(x) << (2 * kCellBits)) | (u(y) << kCellBits) | u(z);
}

// Open-addressed map from cell keys to lists of collider entries. Cells are never removed: a
// world has as many as its static colliders ever touched.
class CellMap {
 public:
  int32_t Find(uint64_t key) const {
    if (slots_.empty()) return -1;
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.bucket < 0) return -1;
      if (s.key == key) return s.bucket;
    }
  }
  std::vector<int32_t>& Get(int32_t bucket) { return buckets_[static_cast<size_t>(bucket)]; }
  std::vector<int32_t>& FindOrAdd(uint64_t key) {
    if ((buckets_.size() + 1) * 2 > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.bucket < 0) {
        s.key = key;
        s.bucket = static_cast<int32_t>(buckets_.size());
        buckets_.emplace_back();
        return buckets_.back();
      }
      if (s.key == key) return buckets_[static_cast<size_t>(s.bucket)];
    }
  }
  const std::vector<std::vector<int32_t>>& buckets() const { return buckets_; }
  // Grows with every cell made: a cell's bucket number never changes once it has one.
  size_t cellCount() const { return buckets_.size(); }

 private:
  struct Slot {
    uint64_t key = 0;
    int32_t bucket = -1;
  };
  // Every bit of the key mixed into the low ones the table uses: the three coordinates sit in
  // separate 21-bit fields, and a product's middle bits alone left whole runs of cells on one slot
  // (a hundred probes per look-up).
  static size_t Hash(uint64_t k) {
    k ^= k >> 33;
    k *= 0xFF51AFD7ED558CCDULL;
    k ^= k >> 33;
    k *= 0xC4CEB9FE1A85EC53ULL;
    k ^= k >> 33;
    return static_cast<size_t>(k);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.bucket < 0) continue;
      size_t i = Hash(s.key) & mask;
      while (slots_[i].bucket >= 0) i = (i + 1) & mask;
      slots_[i] = s;
    }
  }
  std::vector<Slot> slots_;
  std::vector<std::vector<int32_t>> buckets_;
};

// The nearest enabled body on the collider's object or above it.
Rigidbody* BodyOf(const Collider& c, const Rigidbody* leaving) {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    for (Rigidbody* rb : go.bodies())
      if (rb != leaving && rb->enabled() && go.activeInHierarchy()) return rb;
  }
  return nullptr;
}

enum class Where : uint8_t { Nowhere, Grid, Large, Dynamic };

struct Entry {
  Collider* collider = nullptr;  // null: a free entry
  RefBase ref;
  Rigidbody* body = nullptr;
  uint64_t bodyVersion = 0;  // the world's body links when `body` was found
  ColliderShape shape;
  Collider::Bounds box;
  CellRange cells;
  Where where = Where::Nowhere;
  // what `shape` was worked out from, and the body it was placed with: the same again places the
  // entry where it is (bodies are read again every step, most of them standing still or moved
  // only by a parent that itself stands still)
  bool placed = false;
  uint32_t worldVersion = 0;
  int fieldCount = 0;
  float fields[8] = {};
  Vector3 linear[3] = {};  // the world matrix's turn and scale `shape` was worked out with
  Rigidbody* placedBody = nullptr;
  int32_t listIndex = -1;  // in the dynamic or large list
  uint32_t stamp = 0;      // last query that met it
};

struct Pair {
  uint64_t key;   // lower entry id in the high half
  int32_t first;  // the collider whose body looked for it
  int32_t second;
  bool operator<(const Pair& o) const { return key < o.key; }
};

uint64_t PairKey(int32_t a, int32_t b) {
  uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(lo) << 32) | hi;
}

}  // namespace

struct PhysicsScene::Impl {
  float cell = 4.f;
  float invCell = 0.25f;
  std::vector<Entry> entries;
  std::vector<int32_t> freeEntries;
  std::vector<int32_t> dynamic;
  std::vector<int32_t> large;
  // registered since the last step: read again there, so that fields set right after
  // AddComponent count
  std::vector<std::pair<int32_t, RefBase>> fresh;
  CellMap grid;
  std::vector<Pair> prev, cur;
  struct Began {
    RefBase first, second, firstBody, secondBody;  // bodies' objects when not the collider's own
  };
  std::vector<Began> began;
  uint32_t stamp = 0;
  const Rigidbody* leaving = nullptr;
  size_t narrowTests = 0;

  // floor(v / cell), clamped to the grid: the bounds are tested before rounding (floor(d) < -L
  // exactly when d < -L, floor(d) > L exactly when d >= L + 1), so the rounding is a truncation
  // and a step down for a negative fraction, without a library call.
  int32_t CellOf(float v) const {
    const double d = static_cast<double>(v) * invCell;
    if (d < -kCellLimit) return -kCellLimit;
    if (d >= static_cast<double>(kCellLimit) + 1.0) return kCellLimit;
    if (std::isnan(d)) return std::numeric_limits<int32_t>::min();
    int32_t c = static_cast<int32_t>(d);
    if (static_cast<double>(c) > d) --c;
    return c;
  }

  CellRange RangeOf(const Collider::Bounds& b) const {
    CellRange r;
    for (int i = 0; i < 3; ++i) {
      r.lo[i] = CellOf(b.min[i]);
      r.hi[i] = CellOf(b.max[i]);
    }
    return r;
  }

  // Whether RangeOf(b) would give r, tested on the same products CellOf rounds: inside the grid's
  // bounds floor(d) == c exactly when c <= d < c + 1. A range on the grid's edge (clamped), or one
  // of a box that was not finite, is never taken as the same: it is worked out again.
  bool SameCells(const Collider::Bounds& b, const CellRange& r) const {
    for (int i = 0; i < 3; ++i) {
      const int32_t lo = r.lo[i], hi = r.hi[i];
      if (lo <= -kCellLimit || hi >= kCellLimit) return false;
      const double a = static_cast<double>(b.min[i]) * invCell;
      const double z = static_cast<double>(b.max[i]) * invCell;
      if (!(a >= lo && a < lo + 1.0 && z >= hi && z < hi + 1.0)) return false;
    }
    return true;
  }

  World* world = nullptr;

  static void ListRemove(std::vector<int32_t>& list, std::vector<Entry>& entries, int32_t id) {
    int32_t i = entries[static_cast<size_t>(id)].listIndex;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != id) return;
    int32_t last = list.back();
    list[static_cast<size_t>(i)] = last;
    entries[static_cast<size_t>(last)].listIndex = i;
    list.pop_back();
    entries[static_cast<size_t>(id)].listIndex = -1;
  }

  void GridRemove(int32_t id, const CellRange& r) {
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) {
          int32_t b = grid.Find(CellKey(x, y, z));
          if (b < 0) continue;
          auto& v = grid.Get(b);
          auto it = std::find(v.begin(), v.end(), id);
          if (it != v.end()) {
            *it = v.back();
            v.pop_back();
          }
        }
  }

  void GridAdd(int32_t id, const CellRange& r) {
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) grid.FindOrAdd(CellKey(x, y, z)).push_back(id);
  }

  void TakeOut(int32_t id) {
    Entry& e = entries[static_cast<size_t>(id)];
    switch (e.where) {
      case Where::Grid: GridRemove(id, e.cells); break;
      case Where::Large: ListRemove(large, entries, id); break;
      case Where::Dynamic: ListRemove(dynamic, entries, id); break;
      case Where::Nowhere: break;
    }
    e.where = Where::Nowhere;
  }

  // Recomputes an entry's shape and body and moves it to where it now belongs.
  void Refresh(int32_t id) {
    Entry& e = entries[static_cast<size_t>(id)];
    // the walk up to the body is repeated only after a change of parents, activations or bodies
    if (e.bodyVersion != world->bodyLinksVersion()) {
      e.body = BodyOf(*e.collider, leaving);
      e.bodyVersion = world->bodyLinksVersion();
    }
    float fields[8] = {};  // all eight compared: a fixed-size comparison needs no library call
    const int fieldCount = e.collider->ShapeFields(fields);
    const Transform& tr = e.collider->transform();
    const uint32_t version = tr.worldVersion();
    const bool sameFields = e.placed && e.fieldCount == fieldCount &&
                            std::memcmp(e.fields, fields, sizeof fields) == 0;
    if (sameFields && e.placedBody == e.body && e.worldVersion == version) return;
    const Matrix4& m = tr.localToWorldMatrix();
    const Vector3 linear[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    // most moves are translations (platforms, the runner): only the center is worked out again
    if (sameFields && std::memcmp(e.linear, linear, sizeof linear) == 0) {
      e.shape.MoveTo(PlacedCenter(m, e.collider->center));
    } else {
      std::memcpy(e.linear, linear, sizeof linear);
      e.fieldCount = fieldCount;
      std::memcpy(e.fields, fields, sizeof fields);
      e.shape = e.collider->WorldShape();
    }
    e.placed = true;
    e.placedBody = e.body;
    e.worldVersion = version;
    Where want = Where::Nowhere;
    CellRange range;
    if (ShapeFinite(e.shape)) {
      e.box = BoundsOf(e.shape);
      if (e.body) {
        want = Where::Dynamic;
      } else if (e.where == Where::Grid && SameCells(e.box, e.cells)) {
        return;  // moved within the cells it is listed in
      } else {
        range = RangeOf(e.box);
        want = range.Count() > kMaxCellsPerCollider ? Where::Large : Where::Grid;
      }
    }
    if (want == e.where && (want != Where::Grid || range == e.cells)) return;
    TakeOut(id);
    e.where = want;
    switch (want) {
      case Where::Grid:
        e.cells = range;
        GridAdd(id, range);
        break;
      case Where::Large:
        e.listIndex = static_cast<int32_t>(large.size());
        large.push_back(id);
        break;
      case Where::Dynamic:
        e.listIndex = static_cast<int32_t>(dynamic.size());
        dynamic.push_back(id);
        break;
      case Where::Nowhere: break;
    }
  }

  static bool BoxesOverlap(const Collider::Bounds& a, const Collider::Bounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
  }

  void TestPair(int32_t first, int32_t second) {
    const Entry& a = entries[static_cast<size_t>(first)];
    const Entry& b = entries[static_cast<size_t>(second)];
    if (a.body == b.body) return;  // parts of one body never touch each other
    if (!a.collider->isTrigger && !b.collider->isTrigger) return;
    if (!BoxesOverlap(a.box, b.box)) return;
    ++narrowTests;
    if (ShapesOverlap(a.shape, b.shape)) cur.push_back(Pair{PairKey(first, second), first, second});
  }

  // The buckets of the cells a body's box covered at its last query, in the order the query walks
  // them: a body stays within the same cells for many steps, and each look-up is a cache miss in
  // a table that holds every cell the world's static colliders ever touched.
  struct QueryCells {
    int32_t id = -1;
    CellRange range;
    size_t cellCount = 0;
    std::vector<int32_t> buckets;
  };
  std::vector<QueryCells> queryCells;

  QueryCells* KeptCellsOf(int32_t id) {
    for (auto& x : queryCells)
      if (x.id == id) return &x;
    return nullptr;
  }

  const std::vector<int32_t>& BucketsOf(int32_t id, QueryCells* c, const CellRange& r) {
    if (!c) {
      if (queryCells.size() >= 8) queryCells.erase(queryCells.begin());  // bodies are few
      c = &queryCells.emplace_back();
      c->id = id;
    } else if (c->range == r && c->cellCount == grid.cellCount()) {
      return c->buckets;
    }
    c->range = r;
    c->cellCount = grid.cellCount();
    c->buckets.clear();
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
          if (int32_t b = grid.Find(CellKey(x, y, z)); b >= 0) c->buckets.push_back(b);
    return c->buckets;
  }

  void Query(int32_t id) {
    Entry& q = entries[static_cast<size_t>(id)];
    ++stamp;
    if (stamp == 0) {  // wrapped: forget old stamps
      for (auto& e : entries) e.stamp = 0;
      stamp = 1;
    }
    q.stamp = stamp;
    QueryCells* kept = KeptCellsOf(id);
    const bool same = kept && kept->cellCount == grid.cellCount() && SameCells(q.box, kept->range);
    const CellRange r = same ? kept->range : RangeOf(q.box);
    if (r.Count() > kMaxCellsPerQuery) {
      for (size_t s = 0; s < entries.size(); ++s)
        if (entries[s].where == Where::Grid) TestPair(id, static_cast<int32_t>(s));
    } else {
      for (int32_t b : same ? kept->buckets : BucketsOf(id, kept, r))
        for (int32_t s : grid.Get(b)) {
          Entry& e = entries[static_cast<size_t>(s)];
          if (e.stamp == stamp) continue;
          e.stamp = stamp;
          TestPair(id, s);
        }
    }
    for (int32_t s : large) TestPair(id, s);
  }

  void DropPairsOf(int32_t id) {
    auto gone = [id](const Pair& p) { return p.first == id || p.second == id; };
    prev.erase(std::remove_if(prev.begin(), prev.end(), gone), prev.end());
  }
};

PhysicsScene::PhysicsScene(World& world) : impl_(std::make_unique<Impl>()), world_(world) {
  impl_->world = &world;
  impl_->entries.reserve(256);
  impl_->prev.reserve(64);
  impl_->cur.reserve(64);
  impl_->began.reserve(16);
}

PhysicsScene::~PhysicsScene() = default;

void PhysicsScene::SetCellSize(float metres) {
  if (!(metres > 0.f) || !std::isfinite(metres)) {
    log::Error("The physics grid's cell size must be a positive number of metres, not {0}", metres);
    return;
  }
  Impl& m = *impl_;
  m.cell = metres;
  m.invCell = 1.f / metres;
  // every static collider is placed again with the new cells
  m.grid = CellMap();
  m.queryCells.clear();
  for (size_t i = 0; i < m.entries.size(); ++i) {
    Entry& e = m.entries[i];
    if (!e.collider) continue;
    if (e.where == Where::Grid) e.where = Where::Nowhere;
    m.Refresh(static_cast<int32_t>(i));
  }
}

float PhysicsScene::cellSize() const { return impl_->cell; }

void PhysicsScene::Register(Collider* c) {
  if (!c || c->physicsIndex >= 0) return;
  Impl& m = *impl_;
  int32_t id;
  if (!m.freeEntries.empty()) {
    id = m.freeEntries.back();
    m.freeEntries.pop_back();
  } else {
    id = static_cast<int32_t>(m.entries.size());
    m.entries.emplace_back();
  }
  Entry& e = m.entries[static_cast<size_t>(id)];
  e = Entry{};
  e.collider = c;
  e.ref.Set(c);
  c->physicsIndex = id;
  // from now on every move of this transform, or of one above it, is reported
  Transform& t = c->transform();
  t.SetTracked(true);
  m.Refresh(id);
  m.fresh.emplace_back(id, e.ref);
}

void PhysicsScene::Unregister(Collider* c) {
  if (!c || c->physicsIndex < 0) return;
  Impl& m = *impl_;
  int32_t id = c->physicsIndex;
  if (static_cast<size_t>(id) >= m.entries.size() || m.entries[static_cast<size_t>(id)].collider != c) return;
  m.TakeOut(id);
  m.DropPairsOf(id);
  m.entries[static_cast<size_t>(id)] = Entry{};
  m.freeEntries.push_back(id);
  c->physicsIndex = -1;
  bool others = false;
  for (Collider* o : c->gameObject().colliders())
    if (o != c && o->physicsIndex >= 0) others = true;
  if (!others) c->transform().SetTracked(false);
}

namespace {
template <class F>
void ForCollidersBelow(GameObject& go, const F& f) {
  for (Collider* c : go.colliders()) f(c);
  for (Transform* ch : go.transform().children()) ForCollidersBelow(ch->gameObject(), f);
}
}  // namespace

void PhysicsScene::BodyChanged(GameObject& go) {
  Impl& m = *impl_;
  world_.BodyLinksChanged();
  ForCollidersBelow(go, [&m](Collider* c) {
    int32_t id = c->physicsIndex;
    if (id >= 0 && static_cast<size_t>(id) < m.entries.size() && m.entries[static_cast<size_t>(id)].collider == c)
      m.Refresh(id);
  });
}

void PhysicsScene::BodyRemoved(Rigidbody& body) {
  impl_->leaving = &body;
  BodyChanged(body.gameObject());
  impl_->leaving = nullptr;
  // until it is gone, the leaving body still counts for a later lookup
  world_.BodyLinksChanged();
}

void PhysicsScene::ShapeChanged(Collider* c) {
  Impl& m = *impl_;
  if (!c) return;
  int32_t id = c->physicsIndex;
  if (id >= 0 && static_cast<size_t>(id) < m.entries.size() && m.entries[static_cast<size_t>(id)].collider == c)
    m.Refresh(id);
}

void PhysicsScene::ForgetTransform(Transform* t) {
  if (!t) return;
  for (Collider* c : t->gameObject().colliders()) Unregister(c);
}

void PhysicsScene::Step() {
  Impl& m = *impl_;
  // 1. bring the colliders of every moved transform up to date
  auto& moved = world_.moved_;
  for (size_t i = 0; i < moved.size(); ++i) {
    Transform* t = moved[i];
    t->queued_ = false;
    (void)t->position();  // clean again, so its next move is reported
    for (Collider* c : t->gameObject().colliders()) {
      int32_t id = c->physicsIndex;
      if (id >= 0 && static_cast<size_t>(id) < m.entries.size() && m.entries[static_cast<size_t>(id)].collider == c)
        m.Refresh(id);
    }
  }
  moved.clear();
  for (auto& [id, ref] : m.fresh)
    if (m.entries[static_cast<size_t>(id)].collider && ref.GetObject() == m.entries[static_cast<size_t>(id)].collider)
      m.Refresh(id);
  m.fresh.clear();
  // the shapes of moving bodies are always read again: their fields may change at any time
  for (size_t i = m.dynamic.size(); i-- > 0;) m.Refresh(m.dynamic[i]);

  // 2. overlaps of every collider with a body
  m.cur.clear();
  m.narrowTests = 0;
  for (size_t i = 0; i < m.dynamic.size(); ++i) {
    int32_t id = m.dynamic[i];
    m.Query(id);
    for (size_t j = i + 1; j < m.dynamic.size(); ++j) m.TestPair(id, m.dynamic[j]);
  }
  std::sort(m.cur.begin(), m.cur.end());

  // 3. the ones that began
  m.began.clear();
  size_t p = 0;
  for (const Pair& c : m.cur) {
    while (p < m.prev.size() && m.prev[p].key < c.key) ++p;
    if (p < m.prev.size() && m.prev[p].key == c.key) continue;
    const Entry& a = m.entries[static_cast<size_t>(c.first)];
    const Entry& b = m.entries[static_cast<size_t>(c.second)];
    Impl::Began bg;
    bg.first = a.ref;
    bg.second = b.ref;
    if (a.body && &a.body->gameObject() != &a.collider->gameObject()) bg.firstBody.Set(&a.body->gameObject());
    if (b.body && &b.body->gameObject() != &b.collider->gameObject()) bg.secondBody.Set(&b.body->gameObject());
    m.began.push_back(bg);
  }
  std::swap(m.prev, m.cur);

  // 4. tell both sides, the side whose body found the contact first. Callbacks may destroy,
  // deactivate or add anything: a contact whose collider has gone or was switched off meanwhile
  // has ended, so every call checks that both colliders are still there and registered.
  auto live = [](const RefBase& r) -> Collider* {
    auto* c = static_cast<Collider*>(r.GetObject());
    return c && c->physicsIndex >= 0 ? c : nullptr;
  };
  for (size_t i = 0; i < m.began.size(); ++i) {
    Impl::Began bg = m.began[i];
    auto call = [&](const RefBase& self, const RefBase& selfBody, const RefBase& other) {
      Collider* s = live(self);
      Collider* o = live(other);
      if (!s || !o) return;
      world_.DispatchTrigger(s->gameObject(), *o);
      auto* bodyGo = static_cast<GameObject*>(selfBody.GetObject());
      if (bodyGo && live(self) && (o = live(other))) world_.DispatchTrigger(*bodyGo, *o);
    };
    call(bg.first, bg.firstBody, bg.second);
    call(bg.second, bg.secondBody, bg.first);
  }
  m.began.clear();
}

size_t PhysicsScene::colliderCount() const { return impl_->entries.size() - impl_->freeEntries.size(); }
size_t PhysicsScene::overlapCount() const { return impl_->prev.size(); }
size_t PhysicsScene::narrowTestsLastStep() const { return impl_->narrowTests; }

// ---------------------------------------------------------------- components

Rigidbody* Collider::attachedRigidbody() const { return BodyOf(*this, nullptr); }
void Collider::ShapeChanged() {
  if (world() && physicsIndex >= 0) world()->physics().ShapeChanged(this);
}
void Collider::OnEnable() { world()->physics().Register(this); }
void Collider::OnDisable() { world()->physics().Unregister(this); }
void Rigidbody::OnEnable() { world()->physics().BodyChanged(gameObject()); }
void Rigidbody::OnDisable() { world()->physics().BodyRemoved(*this); }

ENGINE_COMPONENT(BoxCollider);
ENGINE_COMPONENT(SphereCollider);
ENGINE_COMPONENT(CapsuleCollider);
ENGINE_COMPONENT(Rigidbody);

}  // namespace engine
