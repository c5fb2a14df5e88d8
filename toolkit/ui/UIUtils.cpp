// The touch-blocking test and the world-to-canvas projection.
#include "toolkit/ui/UIUtils.h"

#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Nerak::Toolkit {

// Tests whether a screen position lands on an element that takes touches, and places elements on a
// canvas where a world point appears. The first goes through the event system's raycast, the
// second through the current world's main camera.
ENGINE_COMPONENT(UIInputBlocker);

namespace {
// The hit list, kept by each world: the test runs every frame.
struct BlockingHits {
  std::vector<engine::RaycastResult> hits;
};
}  // namespace

bool UIUtils::IsInputBlocked(engine::Vector2 inputPos) {
  engine::World& world = engine::CurrentWorld();
  std::vector<engine::RaycastResult>& hits = world.Service<BlockingHits>().hits;
  engine::EventSystem::current().RaycastAll(inputPos, hits);
  for (const engine::RaycastResult& hit : hits) {
    const engine::GameObject* go = hit.gameObject;
    if (go->GetComponent<engine::Button>() || go->GetComponent<UIInputBlocker>()) return true;
  }
  return false;
}

void UIUtils::AlignToWorldPosition(const engine::Vector3& targetWorldPosition, engine::RectTransform* uiObjectToAlign,
                                   engine::Vector2 delta) {
  if (!uiObjectToAlign) return;
  const engine::Camera* cam = engine::CurrentWorld().mainCamera();
  if (!cam) return;
  engine::Vector3 vp = cam->WorldToViewportPoint(targetWorldPosition);
  // A point behind the camera would still project to some x and y, so depth must be positive.
  if (vp.z <= 0.f) return;
  engine::Canvas* canvas = uiObjectToAlign->canvas();
  engine::RectTransform* canvasRect = canvas ? canvas->rectTransform() : nullptr;
  if (!canvasRect) return;
  engine::Vector2 size = canvasRect->size();
  // Shifts the origin from the canvas corner to its centre: on an 800 by 600 canvas, viewport
  // (0.75, 0.5) gives (600, 300) - (400, 300) = (200, 0).
  engine::Vector2 p = engine::Vector2(vp.x * size.x, vp.y * size.y) - size * 0.5f;
  engine::Vector2 parentOffset(0.f);
  if (const engine::Transform* parent = uiObjectToAlign->transform().parent()) {
    // The local position is relative to the parent, so the parent's distance from the canvas is
    // subtracted. Dividing by scale turns world units into canvas units: 50 at scale 0.5 is 100.
    // The x scale serves both axes, so the canvas must be scaled uniformly.
    float scale = canvasRect->transform().localScale().x;
    engine::Vector3 offset = parent->position() - canvasRect->transform().position();
    if (scale != 0.f) parentOffset = engine::Vector2(offset.x, offset.y) / scale;
  }
  engine::Vector2 local = p - parentOffset + delta;
  uiObjectToAlign->transform().SetLocalPosition(engine::Vector3(local.x, local.y, 0.f));
}

void UIUtils::AlignToWorldObject(const engine::Transform* worldObject, engine::RectTransform* uiObjectToAlign) {
  if (!worldObject) return;
  AlignToWorldPosition(worldObject->position(), uiObjectToAlign, engine::Vector2(0.f));
}

}  // namespace Nerak::Toolkit
