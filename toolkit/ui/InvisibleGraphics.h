// Two interface graphics that draw nothing: touch areas. UITouchable catches touches across its
// whole rectangle whatever is above it; UINonDrawingGraphic keeps the standard hit test (widget
// groups and masks above it still apply). Give either a UIInputBlocker to keep touches on it
// away from the game, or a Button to make an invisible button.
//
//   {"type": "UINonDrawingGraphic"}, {"type": "UIInputBlocker"}
#pragma once
#include "engine/ui/Graphic.h"

namespace Nerak::Toolkit::UI {

class UITouchable : public engine::Graphic {
 public:
  void OnPopulateMesh(engine::VertexHelper& vh) override;
  bool Raycast(engine::Vector2 screenPoint) const override { return true; }
};

}  // namespace Nerak::Toolkit::UI

// A toolkit class without a namespace, as the screens name it.
class UINonDrawingGraphic : public engine::Graphic {
 public:
  void SetVerticesDirty() override {}
  void SetMaterialDirty() override {}
  void OnPopulateMesh(engine::VertexHelper& vh) override;
};
