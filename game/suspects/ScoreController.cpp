/*
 * Keeps a 64-bit total and updates it before onScore fires, so listeners already read the new
 * score.
 */
#include "game/suspects/ScoreController.h"

#include "engine/Math.h"
#include "engine/Serialize.h"

ENGINE_COMPONENT(ScoreController);

void ScoreController::IncScore(int64_t inc, engine::Transform* obj, ScoreType type) {
  Score = engine::WrapAdd(Score, inc);
  onScore.Invoke(engine::LowBits32(inc), obj, type);
}
