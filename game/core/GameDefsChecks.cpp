// What check-content holds the game definitions to: rules that no loader can see on its own,
// because they span several files (the progression and its sections, the trait catalogue and the
// suspect templates, the traits and the locales).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

#include "engine/GameObject.h"
#include "engine/Validation.h"
#include "game/core/GameDefs.h"
#include "game/suspects/CharacterDescription.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/EndGame.h"
#include "game/track/Section.h"
#include "toolkit/services/LocaleDef.h"
#include "toolkit/services/LocalesList.h"

namespace {

// Checks the definitions against the files they point to, handing problems to the validator
// instead of throwing, so that one run can list many. ProgressionDef's Validate first gathers the
// difficulties its sections offer, then goes through the levels, judging their pools against that
// set and tracking the largest line-up, which it finally compares with the places in the final
// section. CoreDef's Validate runs those checks itself only for a progression written inline, and
// needs the trait catalogue for most of the rest: the culprit's clues, the templates that wear
// each trait, the icons and the locale texts.
std::string PoolPlace(const char* list, size_t level, size_t i) {
  return "levels[" + std::to_string(level) + "]." + list + "[" + std::to_string(i) + "]";
}

// The key under which a trait's name is translated: TRAIT_ and its letters and digits, upper case.
std::string TraitKey(const std::string& trait) {
  // Other characters are dropped without a separator, so "Red hat" gives TRAIT_REDHAT, and names
  // that differ only in case, spaces or punctuation share one key.
  std::string key = "TRAIT_";
  for (char ch : trait)
    if (std::isalnum(static_cast<unsigned char>(ch))) key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return key;
}

}  // namespace

void ProgressionDef::Validate(engine::Validation& v) const {
  const std::string& file = v.file();
  if (levels.empty()) v.Problem("levels", "no level record; every level index needs one");
  std::set<int32_t> difficulties;
  bool sectionsUnread = false;  // then which difficulties exist is not known: no pool is judged
  for (size_t i = 0; i < sections.size(); ++i) {
    engine::GameObject* root = v.Template(sections[i].path());
    if (!root) {
      sectionsUnread = true;
      continue;
    }
    auto* s = root->GetComponent<Section>();
    if (!s) {
      // Unlike an unread template, this one does not set sectionsUnread: it offers no difficulty,
      // so the pools can still be judged by the other sections.
      v.Problem("sections[" + std::to_string(i) + "]", sections[i].path() + " has no Section on its root");
      continue;
    }
    difficulties.insert(s->difficulty);
  }
  if (!sectionTurns.empty() && insertTurnsEveryXSections <= 0)
    v.Problem("insertTurnsEveryXSections", "must be at least 1 when there are turn sections");
  int maxSuspects = 0;
  std::string maxPlace;
  for (size_t l = 0; l < levels.size(); ++l) {
    const LevelDef& lv = levels[l];
    // the line-up holds the culprit and the innocents drawn while i < suspectsCount - 1
    int suspects = 1 + std::max(0, static_cast<int>(std::ceil(static_cast<double>(lv.suspectsCount) - 1.0)));
    // The generated count rounds fractions up: 3.5 gives 1 + ceil(2.5) = 4, and 0 still leaves 1,
    // the culprit. An authored line-up replaces that number altogether.
    if (!lv.forcedSuspects.empty()) suspects = static_cast<int>(lv.forcedSuspects.size());
    for (size_t i = 0; i < lv.forcedSuspects.size(); ++i) {
      const AuthoredSuspect& a = lv.forcedSuspects[i];
      std::string place = PoolPlace("forcedSuspects", l, i);
      // Null stands for an unset reference as well as a template that could not be had, so the
      // branches below test the reference first and look for the component only on a real root.
      engine::GameObject* root = a.template_.empty() ? nullptr : v.Template(a.template_.path());
      if (a.template_.empty()) v.Problem(place, "names no template");
      else if (root && !root->GetComponent<CharacterDescription>())
        v.Problem(place, a.template_.path() + " has no CharacterDescription on its root");
      if (a.traits.empty()) v.Problem(place, "shows no trait");
    }
    // All levels share one final section, so only the largest line-up matters for its places. This
    // must stay above the forcedSections branch, whose continue would otherwise leave that level's
    // suspects uncounted.
    if (suspects > maxSuspects) {
      maxSuspects = suspects;
      maxPlace = "levels[" + std::to_string(l) + "].suspectsCount";
    }
    if (!lv.forcedSections.empty()) {
      for (size_t i = 0; i < lv.forcedSections.size(); ++i) {
        engine::GameObject* root = v.Template(lv.forcedSections[i].path());
        if (root && !root->GetComponent<Section>())
          v.Problem(PoolPlace("forcedSections", l, i), lv.forcedSections[i].path() + " has no Section on its root");
      }
      continue;  // the pools are not drawn from
    }
    int first = initialSection ? 1 : 0;
    // sectionCount includes the initial and final sections, so only the positions between them are
    // looked at. With both present and a count of 6, index runs from 1 to 4; with turns every 3,
    // index 3 is a turn and 1, 2 and 4 draw from a pool.
    int end = finalSection ? lv.sectionCount - 1 : lv.sectionCount;
    bool draws = false;
    for (int index = first; index < end; ++index) {
      // The interval is tested before the modulo, which would divide by zero on an interval of 0,
      // a value reported above but not stopping the run.
      bool turn = !sectionTurns.empty() && insertTurnsEveryXSections > 0 && index % insertTurnsEveryXSections == 0;
      if (!turn) draws = true;
    }
    // A level whose positions are all turns, or that has none between its ends, draws nothing, so
    // its pools may name difficulties that do not exist.
    if (!draws || sectionsUnread) continue;
    if (sections.empty()) v.Problem("sections", "level " + std::to_string(l) + " draws sections but there are none");
    auto checkPool = [&](const char* name, const std::vector<DifficultyPoolElem>& pool) {
      if (pool.empty() && !difficulties.count(0))
        v.Problem("levels[" + std::to_string(l) + "]." + name,
                  "an empty pool draws difficulty 0, which no section has; add a pool element");
      // Elements of zero or negative weight are passed over, so a difficulty can be switched off
      // in a pool without needing a section.
      for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].weight > 0 && !difficulties.count(pool[i].element))
          v.Problem(PoolPlace(name, l, i),
                    "difficulty " + std::to_string(pool[i].element) +
                        " can be drawn but no section has it; add a section of that difficulty or change the pool");
    };
    checkPool("randomDiffPool", lv.randomDiffPool);
    // An empty alternate pool means the level has none, so it must not reach checkPool, which
    // would read it as a draw of difficulty 0.
    if (!lv.randomDiffPoolAlt.empty()) checkPool("randomDiffPoolAlt", lv.randomDiffPoolAlt);
  }
  for (size_t i = 0; i < sectionTurns.size(); ++i) {
    engine::GameObject* root = v.Template(sectionTurns[i].path());
    if (root && !root->GetComponent<Section>())
      v.Problem("sectionTurns[" + std::to_string(i) + "]", sectionTurns[i].path() + " has no Section");
  }
  if (initialSection) {
    engine::GameObject* root = v.Template(initialSection.path());
    if (root && !root->GetComponent<Section>()) v.Problem("initialSection", "has no Section on its root");
  }
  if (!finalSection) {
    v.Problem("finalSection", "no final section: nothing holds the line-up");
  } else if (engine::GameObject* root = v.Template(finalSection.path())) {
    size_t places = root->GetComponentsInChildren<SuspectCheck>(true).size();
    // The message goes to the final section's file, where places are added, and names the level
    // record that asks for them. With line-ups of 4 and 6 and 5 places, only the 6 is reported.
    if (static_cast<int>(places) < maxSuspects)
      v.Report(finalSection.path(), "",
               "the line-up has " + std::to_string(places) + " places but " + file + " " + maxPlace + " puts " +
                   std::to_string(maxSuspects) + " suspects in it; add places");
  }
}

void CoreDef::Validate(engine::Validation& v) const {
  if (!progression) v.Problem("progression", "no ProgressionDef");
  else if (progression->assetPath.empty()) progression->Validate(v);  // written inline: its file is this one
  // the traits the progression's authored suspects show are the catalogue's
  if (progression) {
    const std::string& progFile = progression->assetPath.empty() ? v.file() : progression->assetPath;
    for (size_t l = 0; l < progression->levels.size(); ++l)
      for (size_t i = 0; i < progression->levels[l].forcedSuspects.size(); ++i)
        for (const std::string& t : progression->levels[l].forcedSuspects[i].traits) {
          // This runs before the missing catalogue ends the method, so without a clueDef each
          // authored trait is reported as unknown.
          bool known = clueDef && std::any_of(clueDef->descriptions.begin(), clueDef->descriptions.end(),
                                              [&](const ClueDef::Description& d) { return d.name == t; });
          if (!known) v.Report(progFile, PoolPlace("forcedSuspects", l, i), "trait \"" + t + "\" is not in the catalogue");
        }
  }
  if (!clueDef) {
    v.Problem("clueDef", "no trait catalogue");
    // Everything below reads the catalogue or follows checks that do, so the suspect, player and
    // locale checks wait until there is one.
    return;
  }
  const ClueDef& c = *clueDef;
  // One category that does not count as clue is enough to put a trait here, even if another
  // category listing it does count.
  std::set<std::string> nonClues;
  for (auto& cat : c.incompatiblesDescriptions)
    if (!cat.countAsClue) nonClues.insert(cat.list.begin(), cat.list.end());
  for (size_t i = 0; i < c.incompatiblesDescriptions.size(); ++i) {
    auto& cat = c.incompatiblesDescriptions[i];
    if (cat.isMandatory && cat.list.empty())
      v.Problem("clueDef.incompatiblesDescriptions[" + std::to_string(i) + "]",
                "mandatory category \"" + cat.name + "\" has no trait; every suspect must draw one");
  }
  // The culprit surely gets a clue when a mandatory category holds only clues, or when a clue
  // is left in the free pool whatever the mandatory draws were.
  bool sure = false;
  // Holds each trait that some mandatory draw could rule out: the mandatory traits and whatever
  // shares a category with them. With a mandatory list of A and B and another category of B and C,
  // drawing B can exclude C, so C is no guaranteed clue.
  std::set<std::string> touchedByMandatory;
  for (auto& cat : c.incompatiblesDescriptions) {
    if (!cat.isMandatory || cat.list.empty()) continue;
    // Every trait in the list must be a clue, because any one of them may be the one drawn; a
    // single non-clue leaves the category unsure.
    bool allClues = std::none_of(cat.list.begin(), cat.list.end(), [&](auto& t) { return nonClues.count(t); });
    if (allClues) sure = true;
    for (auto& t : cat.list)
      for (auto& other : c.incompatiblesDescriptions)
        if (std::find(other.list.begin(), other.list.end(), t) != other.list.end())
          touchedByMandatory.insert(other.list.begin(), other.list.end());
    touchedByMandatory.insert(cat.list.begin(), cat.list.end());
  }
  // With no clues asked for, the free pool proves nothing, and only an all-clue mandatory category
  // can make the culprit sure of one.
  if (!sure && clueCountForGuitly > 0)
    for (auto& d : c.descriptions)
      if (!nonClues.count(d.name) && !touchedByMandatory.count(d.name)) sure = true;
  if (!sure)
    v.Problem("clueDef",
              "the catalogue can leave the culprit without a clue (the hints divide by its clue count); "
              "add a trait that counts as a clue outside the mandatory categories");
  if (suspects.empty()) v.Problem("suspects", "no suspect template; every suspect wears one");
  // every trait should be wearable by some model, or it can never be seen
  std::set<std::string> worn;
  for (size_t i = 0; i < suspects.size(); ++i) {
    engine::GameObject* root = v.Template(suspects[i].path());
    if (!root) continue;
    auto* cd = root->GetComponent<CharacterDescription>();
    if (!cd) {
      v.Problem("suspects[" + std::to_string(i) + "]", suspects[i].path() + " has no CharacterDescription");
      continue;
    }
    for (auto& d : cd->descriptionInstanceList) {
      // An entry without an object does not count as worn, so its trait is reported again below
      // unless another entry can show it.
      if (d.toActivate) worn.insert(d.name);
      else v.Report(suspects[i].path(), "descriptionInstanceList", "trait \"" + d.name + "\" has no object to show");
    }
  }
  // Category lists are merged in because they may name traits that descriptions lacks; the set
  // then reports each name once however many lists hold it.
  std::set<std::string> all;
  for (auto& d : c.descriptions) all.insert(d.name);
  for (auto& cat : c.incompatiblesDescriptions) all.insert(cat.list.begin(), cat.list.end());
  for (auto& t : all)
    if (!worn.count(t)) v.Problem("clueDef", "trait \"" + t + "\" is worn by no suspect template");
  // An empty icon is allowed; only a path that is given has to exist.
  for (size_t i = 0; i < c.descriptions.size(); ++i)
    if (!c.descriptions[i].icon.empty() && !v.content().Exists(c.descriptions[i].icon))
      v.Problem("clueDef.descriptions[" + std::to_string(i) + "].icon", c.descriptions[i].icon + " does not exist");
  if (!player.template_) v.Problem("player.template", "no player template");
  else v.Template(player.template_.path());
  // each trait of the catalogue has a text in every locale, so no screen shows a "#key#" marker
  using Nerak::Toolkit::Localization::LocalesList;
  for (auto& [listFile, list] : v.Assets<LocalesList>())
    for (const auto& loc : list->locales) {
      // A locale written inside its list has no path of its own, so its gaps are reported against
      // the list's file.
      const std::string& where = loc->assetPath.empty() ? listFile : loc->assetPath;
      for (const auto& d : c.descriptions)
        if (!loc->keys.ContainsKey(TraitKey(d.name)))
          v.Report(where, "keys", "no text for the trait \"" + d.name + "\" (" + TraitKey(d.name) + ")");
    }
}
