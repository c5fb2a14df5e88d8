// Frustum arithmetic of a perspective camera looking along z.
#pragma once
namespace engine { class Camera; }

namespace Nerak::Toolkit {

struct CamBounds {
  float top = 0.f;
  float bottom = 0.f;
};

struct CameraUtils {
  static CamBounds GetCamBounds(const engine::Camera& cam, float z);
  static float GetFrustumHeightAtZ(const engine::Camera& cam, float z);
  static float GetFrustumWidthAtZ(const engine::Camera& cam, float z);
  // The camera z, on the negative side of the plane, at which the visible width at `z` is `width`.
  static float GetCamZForFrustumWidthAtZ(const engine::Camera& cam, float z, float width);
};

}  // namespace Nerak::Toolkit
