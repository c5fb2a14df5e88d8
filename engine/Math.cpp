// Rotation and smoothing formulas shared by the whole game.
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Converts between Euler degrees, quaternions and look directions, and moves numbers and vectors
// towards targets. Euler multiplies so that a vector turns about Z first, then X, then Y, and
// EulerAngles reads its matrix terms for exactly that order, so the two must change together. The
// functions hold no state: SmoothDamp's spring speed lives in the caller's velocity, which must be
// passed back on the next step.
Quaternion Euler(const Vector3& d) {
  Vector3 r = glm::radians(d);
  Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return qy * qx * qz;
}

// std::fmod keeps the sign, so -90 stays -90 and then becomes 270. A tiny negative such as -1e-9
// rounds to exactly 360 when 360 is added, which the second test turns into 0.
static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}

Vector3 EulerAngles(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // GLM indexes by column first; R takes row, then column.
  auto R = [&](int r, int c) { return m[c][r]; };
  // In this order, row 1, column 2 holds -sin(x). Rounding can push it just past 1, where asin
  // would give NaN.
  float sx = std::clamp(-R(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(R(0, 2), R(2, 2));
    z = std::atan2(R(1, 0), R(1, 1));
  } else {
    // With X near 90 or -90 degrees, Y and Z turn about the same axis and the terms used above
    // shrink to zero. Z is fixed at 0 and Y takes the whole turn.
    z = 0;
    y = std::atan2(-R(2, 0), R(0, 0));
  }
  return Vector3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (SqrMagnitude(forward) < 1e-12f) return QuatIdentity();
  Vector3 z = glm::normalize(forward);
  Vector3 x = glm::cross(up, z);
  if (SqrMagnitude(x) < 1e-12f) {
    // forward parallel to up: pick any perpendicular axis
    x = glm::cross(std::abs(z.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  Vector3 y = glm::cross(z, x);
  glm::mat3 m(x, y, z);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  // q and -q are the same rotation; flipping b when the dot product is negative takes the shorter
  // arc.
  Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
  Quaternion r(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
  float len = glm::length(r);
  if (len < 1e-12f) return QuatIdentity();
  return r / len;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.f);
  // Differences below about 0.16 degrees count as 0, hiding rounding noise in nearly equal
  // rotations.
  return d > 1.f - 1e-6f ? 0.f : glm::degrees(std::acos(d) * 2.f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  Vector3 d = target - current;
  float sq = SqrMagnitude(d);
  // Squaring loses the sign of maxDelta, so it is tested first: a negative step moves away from
  // the target, as in the scalar version.
  if (sq == 0.f || (maxDelta >= 0.f && sq <= maxDelta * maxDelta)) return target;
  float dist = std::sqrt(sq);
  return current + d / dist * maxDelta;
}


Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength && sq > 0.f) return v / std::sqrt(sq) * maxLength;
  return v;
}

float SqrMagnitude(const Vector3& v) { return glm::dot(v, v); }

Vector3 SafeNormalize(const Vector3& v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : Vector3(0.f);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
  float T = std::max(0.0001f, smoothTime);
  float omega = 2.f / T;
  float x = omega * dt;
  // Polynomial approximation of exp(-x), the spring's decay over this step.
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float maxChange = maxSpeed * T;
  float change = Clamp(current - target, -maxChange, maxChange);
  float tgt = current - change;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float result = tgt + (change + temp) * e;
  // Moving from 0 to 10 with a result of 10.3, both comparisons are true: the target was passed,
  // so the value lands on it and the spring stops.
  if ((target - current > 0.f) == (result > target)) {
    result = target;
    velocity = 0.f;
  }
  return result;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float dt) {
  float T = std::max(0.0001f, smoothTime);
  float omega = 2.f / T;
  float x = omega * dt;
  float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = ClampMagnitude(current - target, maxSpeed * T);
  Vector3 tgt = current - change;
  Vector3 temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  Vector3 result = tgt + (change + temp) * e;
  if (glm::dot(target - current, result - target) > 0.f) {
    result = target;
    velocity = Vector3(0.f);
  }
  return result;
}

int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int64_t TruncToLong(double v) {
  if (std::isnan(v)) return 0;
  // The largest int64_t has no exact double, so the bound is 2^63; the next double below it still
  // fits the cast.
  if (v >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int32_t RoundToInt(double v) { return TruncToInt(std::nearbyint(v)); }

}  // namespace engine
