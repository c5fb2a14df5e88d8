// Rotation conventions (left-handed, Y up, Z forward, Euler degrees applied Z, X, Y), look
// rotations and the critically damped smoothing step.
#include <gtest/gtest.h>

#include "engine/Math.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, const char* what, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(Math, EulerConventions) {
  const Vector3 fwd(0, 0, 1), up(0, 1, 0);
  struct Case {
    const char* what;
    Vector3 euler, in, out;
  };
  const Case cases[] = {
      {"+90 about Y turns forward to the right", {0, 90, 0}, fwd, {1, 0, 0}},
      {"+90 about X tips forward down", {90, 0, 0}, fwd, {0, -1, 0}},
      {"+90 about Z turns up to the left", {0, 0, 90}, up, {-1, 0, 0}},
      // Z first, then X, then Y: the roll is applied before the yaw
      {"Z then Y", {0, 90, 90}, up, {0, 0, 1}},
      {"X then Y", {90, 90, 0}, fwd, {0, -1, 0}},
      {"Z then X", {90, 0, 90}, up, {-1, 0, 0}},
  };
  for (const Case& c : cases) ExpectNear(Euler(c.euler) * c.in, c.out, c.what);
  // angles read back in [0, 360)
  ExpectNear(EulerAngles(Euler({30, -45, 10})), {30, 315, 10}, "round trip", 1e-3f);
  ExpectNear(EulerAngles(Euler({-20, 200, 0})), {340, 200, 0}, "round trip of negative pitch", 1e-3f);
}

TEST(Math, LookRotation) {
  ExpectNear(LookRotation({1, 0, 0}) * Vector3(0, 0, 1), {1, 0, 0}, "forward along X");
  ExpectNear(LookRotation({1, 0, 0}) * Vector3(0, 1, 0), {0, 1, 0}, "stays upright");
  ExpectNear(EulerAngles(LookRotation({1, 0, 0})), {0, 90, 0}, "as a yaw of 90");
  Vector3 d = glm::normalize(Vector3(0, -1, 1));
  ExpectNear(LookRotation(d) * Vector3(0, 0, 1), d, "looking down 45 degrees");
  ExpectNear(EulerAngles(LookRotation(d)), {45, 0, 0}, "a pitch of 45");
  ExpectNear(LookRotation({0, 0, 0}) * Vector3(0, 0, 1), {0, 0, 1}, "zero forward: identity");
  ExpectNear(LookRotation({0, 1, 0}) * Vector3(0, 0, 1), {0, 1, 0}, "forward along up");
}

TEST(Math, SmoothDamp) {
  // one step, written out: T = 0.5, omega = 4, x = 0.4
  float v = 0.f;
  float x = 0.4f, e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  float temp = (0.f + 4.f * -10.f) * 0.1f;
  float expectedV = (0.f - 4.f * temp) * e;
  float expected = 10.f + (-10.f + temp) * e;
  EXPECT_NEAR(SmoothDamp(0.f, 10.f, v, 0.5f, 1000.f, 0.1f), expected, 1e-5f);
  EXPECT_NEAR(v, expectedV, 1e-4f);
  // the speed limit bounds the change to maxSpeed * smoothTime
  v = 0.f;
  float limited = SmoothDamp(0.f, 10.f, v, 0.5f, 2.f, 0.1f);
  float vl = 0.f;
  EXPECT_NEAR(limited, SmoothDamp(0.f, 1.f, vl, 0.5f, 1000.f, 0.1f), 1e-5f);
  // converges without overshooting, and a tiny smooth time counts as 0.0001
  float cur = 0.f;
  v = 0.f;
  for (int i = 0; i < 200; ++i) {
    cur = SmoothDamp(cur, 1.f, v, 0.2f, 1e6f, 0.02f);
    ASSERT_LE(cur, 1.f);
  }
  EXPECT_NEAR(cur, 1.f, 1e-4f);
  float v0 = 0.f, vMin = 0.f, vNeg = 0.f;
  float atZero = SmoothDamp(0.f, 1.f, v0, 0.f, 1e6f, 0.02f);
  EXPECT_EQ(atZero, SmoothDamp(0.f, 1.f, vMin, 0.0001f, 1e6f, 0.02f));
  EXPECT_EQ(atZero, SmoothDamp(0.f, 1.f, vNeg, -3.f, 1e6f, 0.02f));
  EXPECT_NEAR(atZero, 1.f, 1e-4f);
  // the vector form moves along the line to the target
  Vector3 vel(0.f);
  Vector3 p = SmoothDamp(Vector3(0.f), Vector3(3, 0, 4), vel, 0.5f, 1000.f, 0.1f);
  EXPECT_NEAR(p.x / p.z, 0.75f, 1e-5f);
  EXPECT_NEAR(glm::length(p), expected / 2.f, 1e-4f);  // same step on a distance of 5
}

}  // namespace
