// Keyframed curves: Hermite interpolation between keys with their in and out tangents, clamped to
// the first and last key outside them. Authored as {"keys": [{"time": 0, "value": 0, "inTangent": 0,
// "outTangent": 0}, ...]} or compactly as [[time, value, inTangent, outTangent], ...].
#pragma once
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
  float time = 0.f;
  float value = 0.f;
  float inTangent = 0.f;   // slope arriving at the key
  float outTangent = 0.f;  // slope leaving the key; an infinite one holds the value until the next key

  Keyframe() = default;
  Keyframe(float t, float v, float in = 0.f, float out = 0.f) : time(t), value(v), inTangent(in), outTangent(out) {}
  bool operator==(const Keyframe&) const = default;

  template <class V> void VisitFields(V& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
  }
};

class AnimationCurve {
 public:
  // Keys in time order. Code that edits them (a key's tangent, say) keeps that order.
  std::vector<Keyframe> keys;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> k);

  // No keys: 0. Before the first key or after the last: that key's value. NaN time: the first key's.
  float Evaluate(float time) const;
  // Inserts a key in time order and returns its index; a key at the same time is replaced.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  size_t length() const { return keys.size(); }
  float firstTime() const { return keys.empty() ? 0.f : keys.front().time; }
  float lastTime() const { return keys.empty() ? 0.f : keys.back().time; }
  bool operator==(const AnimationCurve&) const = default;

  // A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1), flat at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  // The value v from t0 to t1.
  static AnimationCurve Constant(float t0, float t1, float v);

  template <class V> void VisitFields(V& v) { v("keys", keys); }
};

// Field support (loading, cloning, writing); defined in AnimationCurve.cpp.
struct CloneContext;
struct ReadContext;
struct WriteContext;
template <class T, class Enable>
struct FieldTraits;
template <>
struct FieldTraits<AnimationCurve, void> {
  static void Copy(AnimationCurve& d, const AnimationCurve& s, const CloneContext&) { d = s; }
  static void Read(AnimationCurve& d, const nlohmann::ordered_json& j, ReadContext& ctx);
  static void Write(const AnimationCurve& s, nlohmann::ordered_json& j, const WriteContext& ctx);
};

}  // namespace engine
