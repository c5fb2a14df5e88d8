// Curve evaluation and its content form.
#include "engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/Serialize.h"

namespace engine {

// Evaluates keyframed curves by cubic Hermite interpolation and converts them to and from JSON.
// Evaluate relies on keys being sorted by time: this constructor sorts them, AddKey inserts in
// place and the JSON reader goes through the constructor, so code that edits keys directly must
// keep the order itself. The sort is stable, so keys that share a time stay in the order given and
// form a jump.
AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0.f;
  if (!(t > keys.front().time)) return keys.front().value;  // also NaN
  // A single key is fully handled by this test and the one above, so at least two keys remain
  // below.
  if (t >= keys.back().time) return keys.back().value;
  // the segment [k0, k1] with k0.time <= t < k1.time: the first key after t, which is never
  // the first one and always exists here; curves have a few keys, walked in order
  const Keyframe* k = keys.data() + 1;
  // The walk needs no end check, because t is already known to be before the last key.
  if (keys.size() <= 8) {
    while (!(t < k->time)) ++k;
  } else {
    k = &*std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Keyframe& key) { return x < key.time; });
  }
  const Keyframe& k1 = *k;
  const Keyframe& k0 = *(k - 1);
  float dt = k1.time - k0.time;
  if (!(dt > 0.f)) return k1.value;
  // One infinite tangent on either side is enough: from (0, 1) to (1, 5) the value stays 1 until t
  // reaches 1, then is 5.
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;  // stepped
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2.f * s3 - 3.f * s2 + 1.f;
  float h10 = s3 - 2.f * s2 + s;
  float h01 = -2.f * s3 + 3.f * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so dt scales them to the 0 to 1 range of s. On the line
  // from (0, 0) to (2, 4), t = 0.5 gives 0.5625 + 0.625 - 0.1875 = 1.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

// Returns the key's index. With keys at 0, 1 and 2, adding one at 1 replaces index 1, while adding
// one at 1.5 inserts at index 2.
int AnimationCurve::AddKey(const Keyframe& key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key.time, [](const Keyframe& k, float x) { return k.time < x; });
  if (it != keys.end() && it->time == key.time) {
    *it = key;
  } else {
    // insert may move the storage, so the iterator is taken anew before the index is computed from
    // it.
    it = keys.insert(it, key);
  }
  return static_cast<int>(it - keys.begin());
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  float dt = t1 - t0;
  // Equal or infinite times would give no usable slope, so it falls back to 0.
  float slope = dt != 0.f && std::isfinite(dt) ? (v1 - v0) / dt : 0.f;
  return AnimationCurve({Keyframe(t0, v0, 0.f, slope), Keyframe(t1, v1, slope, 0.f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  // Equal values stay flat between the keys only as long as the two-argument Keyframe leaves both
  // tangents at 0.
  return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

// ---------------------------------------------------------------- content form

namespace {

// Tangents may be infinite (a held value), which JSON numbers cannot say: "Infinity" and
// "-Infinity" stand for them.
float ReadNumber(const Json& j, ReadContext& ctx, bool tangent) {
  if (j.is_number()) return ReadFloat(j, ctx);
  if (tangent && j.is_string()) {
    if (j.get<std::string>() == "Infinity") return INFINITY;
    if (j.get<std::string>() == "-Infinity") return -INFINITY;
  }
  ctx.Fail(std::string("expected a number") + (tangent ? " (or \"Infinity\", \"-Infinity\")" : "") + ", found " +
           JsonKind(j));
}

void WriteNumber(float v, Json& j) {
  if (std::isfinite(v)) j = v;
  else if (v > 0) j = "Infinity";
  else if (v < 0) j = "-Infinity";
  else j = 0.f;  // NaN has no meaning on a curve
}

// The order must match the arrays in ReadKey and Write, where indexes 2 and 3 are the tangents
// that may be infinite.
constexpr const char* kKeyNames[4] = {"time", "value", "inTangent", "outTangent"};

// Fields that are not given keep the value the key came in with.
void ReadKey(Keyframe& k, const Json& j, ReadContext& ctx) {
  float* out[4] = {&k.time, &k.value, &k.inTangent, &k.outTangent};
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4)
      ctx.Fail("a key is [time, value] or [time, value, inTangent, outTangent], found a list of " +
               std::to_string(j.size()));
    for (size_t i = 0; i < j.size(); ++i) *out[i] = ReadNumber(j[i], ctx, i >= 2);
    return;
  }
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      int f = -1;
      for (int i = 0; i < 4; ++i)
        if (it.key() == kKeyNames[i]) f = i;
      if (f < 0) {
        if (!ctx.strict) continue;
        ctx.Fail("unknown field \"" + it.key() + "\" for Keyframe (fields: time, value, inTangent, outTangent)");
      }
      ReadContext::Scope s(ctx, it.key());
      *out[f] = ReadNumber(it.value(), ctx, f >= 2);
    }
    return;
  }
  ctx.Fail("expected a key ({\"time\", \"value\", \"inTangent\", \"outTangent\"} or [t, v, in, out]), found " +
           JsonKind(j));
}

}  // namespace

void FieldTraits<AnimationCurve, void>::Read(AnimationCurve& d, const Json& j, ReadContext& ctx) {
  const Json* list = &j;
  if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "keys" && ctx.strict) ctx.Fail("unknown member \"" + it.key() + "\" of a curve (keys)");
    auto k = j.find("keys");
    if (k == j.end()) {
      // An object without keys is an empty curve, which evaluates to 0 everywhere.
      d.keys.clear();
      return;
    }
    list = &*k;
  }
  if (!list->is_array()) ctx.Fail("expected a curve ({\"keys\": [...]} or a list of keys), found " + JsonKind(*list));
  std::vector<Keyframe> keys(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    ReadContext::Scope s(ctx, "keys[" + std::to_string(i) + "]");
    ReadKey(keys[i], (*list)[i], ctx);
  }
  // The target is replaced only after the whole list has been read, and the constructor sorts, so
  // content may list keys in any order.
  d = AnimationCurve(std::move(keys));
}

// Writes the object form with all four fields, even for a curve that was read from a plain list.
void FieldTraits<AnimationCurve, void>::Write(const AnimationCurve& s, Json& j, const WriteContext& ctx) {
  Json keys = Json::array();
  for (const Keyframe& k : s.keys) {
    const float in[4] = {k.time, k.value, k.inTangent, k.outTangent};
    Json x = Json::object();
    for (int i = 0; i < 4; ++i) WriteNumber(in[i], x[kKeyNames[i]]);
    keys.push_back(std::move(x));
  }
  j = Json{{"keys", std::move(keys)}};
}

}  // namespace engine
