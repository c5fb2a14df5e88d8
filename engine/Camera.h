// A perspective camera: vertical field of view, aspect and projection of world points to viewport
// coordinates ((0,0) bottom-left, (1,1) top-right, z = distance along the view direction).
#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class RenderTexture;

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float aspect = 0.f;        // 0: from the screen size
  bool isMain = false;       // the world's main camera
  Color backgroundColor{0.2f, 0.25f, 0.3f, 1.f};
  // Set: the camera draws into this texture (before the main view) instead of the screen.
  std::shared_ptr<const RenderTexture> targetTexture;

  float EffectiveAspect() const;  // the target texture's, else the screen's, unless authored
  Matrix4 ViewMatrix() const;        // world to camera (Z forward, left-handed)
  Matrix4 ProjectionMatrix() const;  // camera to clip, OpenGL conventions
  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 WorldToScreenPoint(const Vector3& p) const;  // pixels
  Vector3 ViewportToWorldPoint(const Vector3& v) const;

  void OnEnable() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("aspect", aspect);
    v("isMain", isMain);
    v("backgroundColor", backgroundColor);
    v("targetTexture", targetTexture);
  }
};

}  // namespace engine
