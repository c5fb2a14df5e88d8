// A perspective camera: vertical field of view, aspect and projection of world points to viewport
// coordinates ((0,0) bottom-left, (1,1) top-right, z = distance along the view direction). A camera
// with a target texture draws into it (before the main camera), for the interface to show.
#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Content.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class RenderTexture;
class Transform;

// What fills the pixels that no object covers: "Sky" (the sky gradient with its fog colour at the
// horizon), "Color" (backgroundColor; a transparent colour gives a transparent picture).
enum class CameraBackground : int32_t { Color = 0, Sky = 1 };
// "None", or "Sketch": the picture is drawn on paper, and objects in the sketch look (RenderStyle)
// as pencil outlines and hatching.
enum class CameraEffect : int32_t { None = 0, Sketch = 1 };

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float aspect = 0.f;        // 0: from the screen size
  bool isMain = false;       // the world's main camera
  Color backgroundColor{0.2f, 0.25f, 0.3f, 1.f};
  CameraBackground background = CameraBackground::Color;
  CameraEffect effect = CameraEffect::None;
  std::shared_ptr<const RenderTexture> targetTexture;  // none: the screen
  // A camera drawing into a texture redraws at most this often (per second of real time); 0: every
  // frame. A sketch drawn by hand looks alive at a dozen pictures a second, and costs less.
  float refreshRate = 0.f;
  // Only this object and what is below it is drawn; none: the whole scene except what other
  // cameras draw this way (so a sketch stand never shows in the game's view).
  Ref<Transform> renderRoot;

  // The aspect of the target texture, else `aspect`, else the screen's.
  float EffectiveAspect() const;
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
    v("background", background);
    v("effect", effect);
    v("targetTexture", targetTexture);
    v("refreshRate", refreshRate);
    v("renderRoot", renderRoot);
  }
};

}  // namespace engine

#include "engine/FieldTraitsFwd.h"
namespace engine {
ENGINE_NAMED_ENUM_TRAITS(CameraBackground)
ENGINE_NAMED_ENUM_TRAITS(CameraEffect)
}  // namespace engine
