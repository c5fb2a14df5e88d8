// The authored definitions that tune one game: the root CoreDef with its player and currency
// records, the level progression with its level records and difficulty pools, and MetaDef.
// Read-only at run time; the values below are the defaults of a new asset or record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Fields.h"
#include "game/track/RandomPoolUtils.h"

class Player;
class CharacterDescription;
class Section;
class ClueDef;

struct PlayerDef {
  engine::TemplateRef<Player> template_;  // cloned once per warm-up
  float speed = 0.f;                      // units per second along the level path
  float speedRatioOnEndGame = 0.75f;
  float rotationTime = 0.2f;              // smoothing time of the runner's turn
  float lateralMaxSpeed = 0.f;
  float lateralSmoothTime = 0.f;
  float maxLateralDelta = 2.5f;
  bool stopOnRelease = true;
  template <class V> void VisitFields(V& v) {
    v("template", template_);
    v("speed", speed);
    v("speedRatioOnEndGame", speedRatioOnEndGame);
    v("rotationTime", rotationTime);
    v("lateralMaxSpeed", lateralMaxSpeed);
    v("lateralSmoothTime", lateralSmoothTime);
    v("maxLateralDelta", maxLateralDelta);
    v("stopOnRelease", stopOnRelease);
  }
};

struct CoreCurrenciesDef {
  int32_t currencyMultiplier = 0;
  template <class V> void VisitFields(V& v) { v("currencyMultiplier", currencyMultiplier); }
};

// A weighted difficulty value: sections whose difficulty equals `element` can be drawn.
struct DifficultyPoolElem : Nerak::Toolkit::RandomPoolElement<int32_t> {
  template <class V> void VisitFields(V& v) { RandomPoolElement<int32_t>::VisitFields(v); }
};

// A suspect written by hand instead of drawn (a line-up that teaches): traits in the order the
// hints reveal them.
struct AuthoredSuspect {
  std::vector<std::string> traits;
  engine::TemplateRef<CharacterDescription> template_;
  template <class V> void VisitFields(V& v) {
    v("traits", traits);
    v("template", template_);
  }
};

struct LevelDef {
  // Authoring limits: far above any level worth playing, low enough that a slip of the keyboard
  // cannot ask for more memory than a phone has.
  static constexpr int32_t kMaxSectionCount = 500;
  static constexpr int32_t kMaxSuspectsCount = 64;

  int32_t levelCount = 0;       // consecutive level indices governed by this record
  int32_t sectionCount = 0;     // counting the initial and final sections when they exist
  float percentOfPickupsForPerfect = 80.f;
  float suspectsCount = 4.f;    // the culprit included
  std::vector<DifficultyPoolElem> randomDiffPool;
  std::vector<DifficultyPoolElem> randomDiffPoolAlt;  // odd positions, when not empty
  std::vector<engine::TemplateRef<Section>> forcedSections;
  // When not empty, this line-up instead of generated suspects: the culprit first.
  std::vector<AuthoredSuspect> forcedSuspects;
  template <class V> void VisitFields(V& v) {
    v("levelCount", levelCount);
    v("sectionCount", sectionCount, engine::Range{0, kMaxSectionCount});
    v("percentOfPickupsForPerfect", percentOfPickupsForPerfect);
    v("suspectsCount", suspectsCount, engine::Range{0, kMaxSuspectsCount});
    v("randomDiffPool", randomDiffPool);
    v("randomDiffPoolAlt", randomDiffPoolAlt);
    v("forcedSections", forcedSections);
    v("forcedSuspects", forcedSuspects);
  }
};

class ProgressionDef : public engine::Asset {
 public:
  bool replaySameLevelsAfterGameOver = true;
  bool removePreviousSectionsForNextGame = false;
  std::vector<LevelDef> levels;
  engine::TemplateRef<Section> initialSection;  // optional
  engine::TemplateRef<Section> finalSection;    // optional
  std::vector<engine::TemplateRef<Section>> sections;
  std::vector<std::string> sectionDirs{"templates/sections"};  // tooling only
  std::vector<engine::TemplateRef<Section>> sectionTurns;
  int32_t insertTurnsEveryXSections = 3;
  template <class V> void VisitFields(V& v) {
    v("replaySameLevelsAfterGameOver", replaySameLevelsAfterGameOver);
    v("removePreviousSectionsForNextGame", removePreviousSectionsForNextGame);
    v("levels", levels);
    v("initialSection", initialSection);
    v("finalSection", finalSection);
    v("sections", sections);
    v("sectionDirs", sectionDirs);
    v("sectionTurns", sectionTurns);
    v("insertTurnsEveryXSections", insertTurnsEveryXSections);
  }
  // Every difficulty a level can draw has a section, and the line-up holds every suspect
  // (GameDefsChecks.cpp).
  void Validate(engine::Validation& v) const;
};

class CoreDef : public engine::Asset {
 public:
  PlayerDef player;
  float sectionEndingDuration = 0.5f;
  float sectionTransitionDuration = 1.f;
  float maxReviveDuration = 5.f;
  std::shared_ptr<const ClueDef> clueDef;
  std::vector<engine::TemplateRef<CharacterDescription>> suspects;
  int32_t minimumInnocentClueCount = 3;
  int32_t maximumInnocentClueCount = 7;
  int32_t clueCountForGuitly = 5;
  int32_t triesToHaveUniqueCharacter = 5;  // not authored
  CoreCurrenciesDef currencies;
  bool showHumanHand = false;
  float delayGameOverAlternateDescriptions = 0.66f;

  // The progression; an unset one is an authoring error raised here.
  const ProgressionDef& GetProgression() const;
  const std::shared_ptr<const ProgressionDef>& progressionAsset() const { return progression; }
  void SetProgression(std::shared_ptr<const ProgressionDef> p) { progression = std::move(p); }
  // The level record that governs a level index: indices past the total stay on the last record,
  // a negative index gets the first. An empty levels list is an authoring error.
  const LevelDef& GetLevel(int64_t index) const;

  template <class V> void VisitFields(V& v) {
    v("player", player);
    v("sectionEndingDuration", sectionEndingDuration);
    v("sectionTransitionDuration", sectionTransitionDuration);
    v("maxReviveDuration", maxReviveDuration);
    v("clueDef", clueDef);
    v("suspects", suspects);
    v("minimumInnocentClueCount", minimumInnocentClueCount);
    v("maximumInnocentClueCount", maximumInnocentClueCount);
    v("clueCountForGuitly", clueCountForGuitly);
    v("currencies", currencies);
    v("progression", progression);
    v("showHumanHand", showHumanHand);
    v("delayGameOverAlternateDescriptions", delayGameOverAlternateDescriptions);
  }
  // The culprit always has a clue, every trait is worn and named in every locale, and the
  // templates it names are what they should be (GameDefsChecks.cpp).
  void Validate(engine::Validation& v) const;

 private:
  std::shared_ptr<const ProgressionDef> progression;
};

// Held by the application controller; carries nothing yet.
class MetaDef : public engine::Asset {
 public:
  template <class V> void VisitFields(V&) {}
};
