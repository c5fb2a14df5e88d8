// Camera projection in the host's left-handed convention.
#include "engine/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

namespace {
// Maps points between world, camera, viewport and screen, and claims or gives up the role of the
// world's main camera. World points pass through ViewMatrix, then ProjectionMatrix, then the
// division by w; ViewportToWorldPoint undoes this directly from the field of view and aspect.
const EnumName<CameraBackground> kBackgrounds[] = {{CameraBackground::Color, "Color"}, {CameraBackground::Sky, "Sky"}};
const EnumName<CameraEffect> kEffects[] = {{CameraEffect::None, "None"}, {CameraEffect::Sketch, "Sketch"}};
}  // namespace

ENGINE_NAMED_ENUM_DEFINE(CameraBackground, kBackgrounds, "background")
ENGINE_NAMED_ENUM_DEFINE(CameraEffect, kEffects, "camera effect")

float Camera::EffectiveAspect() const {
  if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
    return static_cast<float>(targetTexture->width) / static_cast<float>(targetTexture->height);
  // An explicit aspect yields to a texture with a positive size, but beats the aspect a texture
  // without one reports.
  if (aspect > 0.f) return aspect;
  if (targetTexture) return targetTexture->aspect();
  const Input& in = world()->input();
  return in.screenHeight > 0 ? static_cast<float>(in.screenWidth) / static_cast<float>(in.screenHeight) : 1.f;
}

Matrix4 Camera::ViewMatrix() const {
  // camera space: X right, Y up, Z forward
  Matrix4 m = glm::mat4_cast(glm::inverse(transform().rotation()));
  Vector3 p = transform().position();
  // Moves the camera to the origin first, then undoes its rotation; the object's scale plays no
  // part.
  return m * glm::translate(Matrix4(1.f), -p);
}

Matrix4 Camera::ProjectionMatrix() const {
  float f = 1.f / std::tan(glm::radians(fieldOfView) * 0.5f);
  float a = EffectiveAspect();
  float n = nearClipPlane, fr = farClipPlane;
  Matrix4 m(0.f);
  m[0][0] = f / a;
  m[1][1] = f;
  // z forward is positive in camera space; map [n, f] to [-1, 1]
  m[2][2] = (fr + n) / (fr - n);
  // Makes clip w equal the camera-space depth, so dividing by w gives the perspective.
  m[2][3] = 1.f;
  // With near 1 and far 3 the terms are 2 and -3: depth 1 gives -1/1 = -1, depth 3 gives 3/3 = 1.
  m[3][2] = -2.f * fr * n / (fr - n);
  return m;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  Vector4 c = ViewMatrix() * Vector4(p, 1.f);
  float depth = c.z;
  Vector4 clip = ProjectionMatrix() * c;
  // A point in the camera's own plane has no projection, so it gets the centre. Points behind have
  // negative z and mirrored x and y, so callers should test z.
  if (std::abs(clip.w) < 1e-8f) return Vector3(0.5f, 0.5f, depth);
  return Vector3(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, depth);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
  Vector3 v = WorldToViewportPoint(p);
  const Input& in = world()->input();
  return Vector3(v.x * static_cast<float>(in.screenWidth), v.y * static_cast<float>(in.screenHeight), v.z);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  float f = std::tan(glm::radians(fieldOfView) * 0.5f);
  float a = EffectiveAspect();
  Vector3 local((v.x * 2.f - 1.f) * f * a * v.z, (v.y * 2.f - 1.f) * f * v.z, v.z);
  return transform().position() + transform().rotation() * local;
}

void Camera::OnEnable() {
  // a camera that draws into a texture never becomes the screen's camera by default
  if (isMain || (!world()->mainCamera() && !targetTexture)) world()->SetMainCamera(this);
}
void Camera::OnDisable() {
  if (world()->mainCamera() == this) world()->SetMainCamera(nullptr);
}

ENGINE_COMPONENT(Camera);

}  // namespace engine
