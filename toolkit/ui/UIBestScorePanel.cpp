// The best-score panel.
#include "toolkit/ui/UIBestScorePanel.h"

#include "engine/Serialize.h"
#include "engine/Transform.h"
#include "toolkit/ui/UIIncrementableCounter.h"

// Moves its own transform to the given position, then initializes the counter with the score if
// one is assigned.
ENGINE_COMPONENT(UIBestScorePanel);

void UIBestScorePanel::Setup(const engine::Vector3& position, int32_t score) {
  transform().SetPosition(position);
  if (auto* counter = scoreCounter.get()) counter->Init(score);
}
