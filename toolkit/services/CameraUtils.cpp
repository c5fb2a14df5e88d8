// Frustum sizes from the vertical field of view.
#include "toolkit/services/CameraUtils.h"

#include <cmath>
#include <numbers>

#include "engine/Camera.h"
#include "engine/GameObject.h"

namespace Nerak::Toolkit {

namespace {
double HalfFovTan(const engine::Camera& cam) {
  return std::tan(static_cast<double>(cam.fieldOfView) * 0.5 * std::numbers::pi / 180.0);
}
}  // namespace

float CameraUtils::GetFrustumHeightAtZ(const engine::Camera& cam, float z) {
  double camZ = cam.transform().position().z;
  return static_cast<float>(std::abs(camZ - z) * 2.0 * HalfFovTan(cam));
}

float CameraUtils::GetFrustumWidthAtZ(const engine::Camera& cam, float z) {
  return GetFrustumHeightAtZ(cam, z) * cam.EffectiveAspect();
}

CamBounds CameraUtils::GetCamBounds(const engine::Camera& cam, float z) {
  float h = GetFrustumHeightAtZ(cam, z);
  float y = cam.transform().position().y;
  return CamBounds{y + h / 2.f, y - h / 2.f};
}

float CameraUtils::GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width) {
  double denom = HalfFovTan(cam) * -2.0 * cam.EffectiveAspect();
  // a field of view or aspect of zero sees no width at any distance: stay on the plane
  if (denom == 0.0 || !std::isfinite(denom)) return z;
  return static_cast<float>(z + width / denom);
}

}  // namespace Nerak::Toolkit
