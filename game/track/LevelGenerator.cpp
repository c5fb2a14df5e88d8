// Level generation: difficulty pools, the no-repeat section pool and the turn bag.
#include "game/track/LevelGenerator.h"

#include <algorithm>
#include <string>

#include "engine/Fields.h"
#include "engine/Log.h"
#include "game/core/GameDefs.h"
#include "game/track/RandomExtensions.h"
#include "game/track/RandomPoolUtils.h"
#include "game/track/Section.h"

using Nerak::Toolkit::RandomExtensions;
using Nerak::Toolkit::RandomPoolUtils;

namespace {

// Throws with the name of the setting instead of returning null, so callers can use the result
// unchecked. ResolveAll adds the index, which gives names such as progression.sections[2].
Section* Resolve(const engine::TemplateRef<Section>& ref, const std::string& where) {
  if (ref.empty()) throw engine::AuthoringError(where + " is not set; give it a section template or remove it");
  Section* s = ref.get();
  if (!s) throw engine::AuthoringError(where + " (" + ref.path() + ") has no Section component on its root");
  return s;
}

std::vector<Section*> ResolveAll(const std::vector<engine::TemplateRef<Section>>& refs, const std::string& where) {
  std::vector<Section*> out;
  out.reserve(refs.size());
  for (size_t i = 0; i < refs.size(); ++i) out.push_back(Resolve(refs[i], where + "[" + std::to_string(i) + "]"));
  return out;
}

// Removes one occurrence at most, so a section that is listed twice remains available for a second
// draw.
void RemoveFirst(std::vector<Section*>& list, Section* s) {
  auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) list.erase(it);
}

}  // namespace

std::vector<Section*> LevelGenerator::GenerateLevel(const CoreDef& def, int64_t levelIdx, engine::Random& random,
                                                    const std::vector<Section*>* forceLevel,
                                                    const std::vector<Section*>* previousSections) {
  const ProgressionDef& progression = def.GetProgression();
  std::vector<Section*> result;
  if (progression.initialSection) result.push_back(Resolve(progression.initialSection, "progression.initialSection"));
  // An empty forceLevel counts as none. The initial and final sections frame the level in either
  // case.
  if (!forceLevel || forceLevel->empty()) {
    std::vector<Section*> drawn = GetLevelSectionList(def, levelIdx, random, previousSections);
    result.insert(result.end(), drawn.begin(), drawn.end());
  } else {
    result.insert(result.end(), forceLevel->begin(), forceLevel->end());
  }
  if (progression.finalSection) result.push_back(Resolve(progression.finalSection, "progression.finalSection"));
  return result;
}

std::vector<Section*> LevelGenerator::GetLevelSectionList(const CoreDef& def, int64_t levelIdx, engine::Random& random,
                                                          const std::vector<Section*>* sectionsToAvoid) {
  const ProgressionDef& progression = def.GetProgression();
  const LevelDef& level = def.GetLevel(levelIdx);
  // A level's forced sections win before anything is drawn; its sectionCount, the turns and
  // sectionsToAvoid then play no part.
  if (!level.forcedSections.empty()) return ResolveAll(level.forcedSections, "level.forcedSections");

  std::vector<Section*> currentSectionsPool = ResolveAll(progression.sections, "progression.sections");
  // This only thins the starting pool. An avoided section can still come back once its difficulty
  // has run out, because DrawSection refills from the full progression list.
  if (sectionsToAvoid)
    currentSectionsPool.erase(std::remove_if(currentSectionsPool.begin(), currentSectionsPool.end(),
                                             [&](Section* s) {
                                               return std::find(sectionsToAvoid->begin(), sectionsToAvoid->end(), s) !=
                                                      sectionsToAvoid->end();
                                             }),
                              currentSectionsPool.end());

  // Positions are counted over the whole level, frame included. With a sectionCount of 10 and both
  // frame sections set, the loop runs from 1 to 8 and the frame brings the total to 10.
  int32_t first = progression.initialSection ? 1 : 0;
  int32_t end = progression.finalSection ? level.sectionCount - 1 : level.sectionCount;
  const bool withTurns = !progression.sectionTurns.empty();
  std::vector<Section*> sectionTurns;  // resolved at the first turn position
  std::vector<Section*> turns;  // the bag: each turn once before any repeats
  std::vector<Section*> list;
  list.reserve(end > first ? static_cast<size_t>(end - first) : 0);
  for (int32_t index = first; index < end; ++index) {
    Section* chosen;
    // Must come before the modulo below, which would divide by zero. A level without middle
    // positions never gets here and does not throw.
    if (withTurns && progression.insertTurnsEveryXSections == 0)
      throw engine::AuthoringError("the progression has turn sections but insertTurnsEveryXSections is 0; "
                                   "set a period of at least 1 or remove the turn sections");
    // With a period of 3, turns fall at positions 3, 6, 9 and so on. Without an initial section
    // the loop starts at 0, which is a turn position as well.
    if (withTurns && index % progression.insertTurnsEveryXSections == 0) {
      if (sectionTurns.empty()) sectionTurns = ResolveAll(progression.sectionTurns, "progression.sectionTurns");
      // A refilled bag knows nothing of the last draw, so the turn that emptied the old bag can be
      // the first one out of the new bag.
      if (turns.empty()) turns = sectionTurns;
      chosen = RandomExtensions::ListElem(random, turns);
      RemoveFirst(turns, chosen);
    } else {
      chosen = DrawSection(level, def, index, levelIdx, currentSectionsPool, random);
    }
    list.push_back(chosen);
  }
  return list;
}

Section* LevelGenerator::DrawSection(const LevelDef& level, const CoreDef& coreDef, int32_t index, int64_t levelIdx,
                                     std::vector<Section*>& currentSectionsPool, engine::Random& random) {
  // The alternative pool serves odd positions only, and only if it has entries; otherwise the main
  // pool is used.
  const auto& pool = (index % 2 != 0 && !level.randomDiffPoolAlt.empty()) ? level.randomDiffPoolAlt : level.randomDiffPool;
  int32_t diff = RandomPoolUtils::DrawElementFromPool(random, pool);

  std::vector<Section*> candidates;
  for (Section* s : currentSectionsPool)
    if (s->difficulty == diff) candidates.push_back(s);
  // The pool has run out of this difficulty, so all its sections return at once. With A and B as
  // the only ones, both appear before either repeats, but the first draw after the refill may
  // equal the last one before it.
  if (candidates.empty()) {
    engine::log::Info("No more section with diff {0}", diff);
    const ProgressionDef& progression = coreDef.GetProgression();
    std::vector<Section*> all = ResolveAll(progression.sections, "progression.sections");
    for (Section* s : all)
      if (s->difficulty == diff) candidates.push_back(s);
    if (!candidates.empty()) {
      currentSectionsPool.insert(currentSectionsPool.end(), candidates.begin(), candidates.end());
    } else {
      engine::log::Warning("No section with difficulty {0} found, referenced in level {1}. Will use random other difficulty",
                           diff, levelIdx);
      // Any section will do when none has the wanted difficulty. These candidates are not added to
      // the pool, so the removal below may find nothing, and a section already used can be drawn
      // again.
      candidates = all;
    }
  }
  // Reached only with an empty progression list, since any section in it would have become a
  // candidate above.
  if (candidates.empty())
    throw engine::AuthoringError("level " + std::to_string(levelIdx) + " needs a section at position " +
                                 std::to_string(index) + " but the progression's sections list is empty; add sections to it");
  Section* section = RandomExtensions::ListElem(random, candidates);
  // Taking the section out of the caller's pool is what prevents repeats at later positions.
  RemoveFirst(currentSectionsPool, section);
  return section;
}
