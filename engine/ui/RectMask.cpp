// Rectangle masks: the screen rectangle their graphics are clipped to.
#include "engine/ui/RectMask.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(RectMask);

Rect RectMask::ScreenRect() const {
  const RectTransform* rt = GetComponent<RectTransform>();
  return rt ? rt->ScreenBounds() : Rect();
}

void RectMask::OnEnable() {
  if (RectTransform* rt = GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) c->MarkContentDirty();
}

void RectMask::OnDisable() { OnEnable(); }

}  // namespace engine
