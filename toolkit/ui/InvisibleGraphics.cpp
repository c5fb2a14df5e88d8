// Touch areas that draw nothing.
#include "toolkit/ui/InvisibleGraphics.h"

#include "engine/Serialize.h"

namespace Nerak::Toolkit::UI {

// Registers both graphics and clears the vertex helper whenever a mesh is requested, so neither
// contributes any geometry.
ENGINE_COMPONENT(UITouchable);

void UITouchable::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

}  // namespace Nerak::Toolkit::UI

ENGINE_COMPONENT(UINonDrawingGraphic);

void UINonDrawingGraphic::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }
