// Level lookup and registration of the definition assets.
#include "game/core/GameDefs.h"

#include "engine/Serialize.h"
#include "game/suspects/ClueDef.h"

// Finds the level record for an index by walking the progression's list, and registers the
// definition assets with the engine.
const ProgressionDef& CoreDef::GetProgression() const {
  if (!progression)
    throw engine::AuthoringError("CoreDef " + assetPath + " has no progression; set its progression asset");
  return *progression;
}

const LevelDef& CoreDef::GetLevel(int64_t index) const {
  const auto& levels = GetProgression().levels;
  if (levels.empty())
    throw engine::AuthoringError("the progression " + GetProgression().assetPath +
                                 " has an empty levels list; add at least one LevelDef");
  // 64-bit running start: authored counts cannot overflow it
  int64_t start = 0;
  const LevelDef* candidate = nullptr;
  for (const LevelDef& level : levels) {
    // With counts 3, 2 and 1, index 4 passes starts 0 and 3, then breaks at 5 with the second
    // record kept.
    if (index < start) break;
    candidate = &level;
    start += level.levelCount;
  }
  // Null here means a negative index broke out at the first record.
  return candidate ? *candidate : levels.front();
}

ENGINE_ASSET(CoreDef);
ENGINE_ASSET(ProgressionDef);
ENGINE_ASSET(MetaDef);
