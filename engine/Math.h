// Vector and rotation helpers on GLM with the host's conventions: left-handed, Y up, Z forward,
// Euler angles in degrees applied Z, then X, then Y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;
using Color = glm::vec4;

inline constexpr float kEpsilon = 1e-5f;

inline Quaternion QuatIdentity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }
Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
// Rotation whose forward (Z) looks along `forward`, with `up` as close to Y as possible.
// A zero forward gives the identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees

// (the small scalar helpers are inline: they run many times in every frame)
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }  // t clamped
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
float MoveTowards(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
inline float Repeat(float t, float length) {
  if (!(length > 0.f)) return 0.f;
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  return length - std::abs(t - length);
}
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }  // 1 for zero and positive
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
float SqrMagnitude(const Vector3& v);
Vector3 SafeNormalize(const Vector3& v);  // zero stays zero

// Critically damped smoothing towards a target (one step of `dt` seconds), the spring's velocity
// carried in `velocity`. A smooth time below 0.0001 counts as 0.0001; the change per step is
// limited by maxSpeed × smoothTime; the result never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float dt);

// Float to int conversions that never hit undefined behaviour: NaN gives 0, out-of-range values
// saturate.
int32_t TruncToInt(double v);
int64_t TruncToLong(double v);
int32_t RoundToInt(double v);
// The low 32 bits of a 64-bit value, as two's complement.
inline int32_t LowBits32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Two's complement wrap-around arithmetic on 64-bit counts.
inline int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t WrapSub(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t WrapMul(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}

}  // namespace engine
