// A panel that shows a best score over a point of the world (the line-up, the finish).
#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace Nerak::Toolkit::UI {
class UIIncrementableCounter;
}

// A toolkit class without a namespace, as the screens name it.
class UIBestScorePanel : public engine::Component {
 public:
  engine::Ref<Nerak::Toolkit::UI::UIIncrementableCounter> scoreCounter;

  // Places the panel at the world position and shows the score without counting.
  void Setup(const engine::Vector3& position, int32_t score);

  template <class V> void VisitFields(V& v) { v("scoreCounter", scoreCounter); }
};
