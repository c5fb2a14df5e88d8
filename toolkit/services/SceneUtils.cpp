// Small scene components.
#include "toolkit/services/SceneUtils.h"

#include "engine/Camera.h"
#include "engine/MeshRenderer.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

// Each component here acts alone: one copies a rotation, one switches its object off, one averages
// two positions, one pushes two values into a renderer. A missing camera, endpoint or renderer
// leaves everything as it was.
void FacingCamera::Update() {
  if (engine::Camera* cam = world()->mainCamera()) transform().SetRotation(cam->transform().rotation());
}

void DisableOnStart::Start() { gameObject().SetActive(false); }

void PlaceBetween::Place() {
  engine::Transform* a = obj1.get();
  engine::Transform* b = obj2.get();
  if (!a || !b) return;
  // Endpoints (0, 0, 0) and (4, 2, 0) give (2, 1, 0).
  transform().SetPosition((a->position() + b->position()) * 0.5f);
}

void SortingLayer::Apply() {
  if (auto* r = GetComponent<engine::MeshRenderer>()) {
    r->sortingLayerName = SortingLayerName;
    r->sortingOrder = SortingOrder;
  }
}

ENGINE_COMPONENT(FacingCamera);
ENGINE_COMPONENT(DisableOnStart);
ENGINE_COMPONENT(PlaceBetween);
ENGINE_COMPONENT(SortingLayer);

}  // namespace Nerak::Toolkit
