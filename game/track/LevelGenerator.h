// Turns a level index into the ordered list of section templates of that level: a difficulty drawn
// per position, a section of that difficulty without repeats until the difficulty runs out, turn
// sections at a fixed period, framed by the optional initial and final sections. Every draw comes
// from the generator passed in, so the same seed yields the same list.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Random.h"

class CoreDef;
struct LevelDef;
class Section;

struct LevelGenerator {
  // The whole level in track order (templates). `forceLevel` and `previousSections` may be null;
  // a non-empty forceLevel replaces the drawn middle without any draw.
  static std::vector<Section*> GenerateLevel(const CoreDef& def, int64_t levelIdx, engine::Random& random,
                                             const std::vector<Section*>* forceLevel,
                                             const std::vector<Section*>* previousSections);
  // The level without its initial and final sections.
  static std::vector<Section*> GetLevelSectionList(const CoreDef& def, int64_t levelIdx, engine::Random& random,
                                                   const std::vector<Section*>* sectionsToAvoid);
  // One section for position `index`, removed from `currentSectionsPool`.
  static Section* DrawSection(const LevelDef& level, const CoreDef& coreDef, int32_t index, int64_t levelIdx,
                              std::vector<Section*>& currentSectionsPool, engine::Random& random);
};
