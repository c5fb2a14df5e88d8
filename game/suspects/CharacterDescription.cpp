/*
 * Drives one character model by switching its game objects and setting animator flags.
 * SetActiveDescriptions tests every instance against the given names, so each call replaces the
 * previous look; the alternation is a routine that calls it in turn with two lists.
 */
#include "game/suspects/CharacterDescription.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Serialize.h"
#include "game/core/GameDefs.h"

ENGINE_COMPONENT(CharacterDescription);

void CharacterDescription::PlayWin() {
  if (anim) anim->SetBool("IsWin", true);
}

void CharacterDescription::PlayLose() {
  if (anim) anim->SetBool("IsLose", true);
}

void CharacterDescription::PlaySketch() {
  if (anim) anim->SetBool("IsSketch", true);
}

// With either model missing nothing switches, so a character that has only one model is not
// hidden.
void CharacterDescription::SetSketchMode(bool sketchModes) {
  if (!baseModel || !sketchModel) return;
  sketchModel->SetActive(sketchModes);
  baseModel->SetActive(!sketchModes);
}

// A name without an instance is ignored, and an empty list hides every trait.
void CharacterDescription::SetActiveDescriptions(const std::vector<std::string>& activeDescriptions) {
  for (const DescriptionInstance& d : descriptionInstanceList) {
    if (!d.toActivate) continue;
    const bool shown = std::find(activeDescriptions.begin(), activeDescriptions.end(), d.name) !=
                       activeDescriptions.end();
    d.toActivate->SetActive(shown);
  }
}

void CharacterDescription::SetAlternatingDescriptions(const std::vector<std::string>& description1,
                                                      const std::vector<std::string>& description2) {
  // An earlier alternation must end first, or two routines would keep overwriting each other's
  // traits.
  StopAllRoutines();
  StartRoutine(AlternateDescriptions(description1, description2, CoreDef().delayGameOverAlternateDescriptions));
}

// The lists are taken by value because the routine outlives the call that started it. At a delay
// of 1 second the 50 cycles last 100 seconds and leave description2 showing.
engine::Routine CharacterDescription::AlternateDescriptions(std::vector<std::string> description1,
                                                            std::vector<std::string> description2, float delay) {
  for (int i = 0; i < ALTERNATION_CYCLES; ++i) {
    SetActiveDescriptions(description1);
    co_await engine::WaitSeconds{delay};
    SetActiveDescriptions(description2);
    co_await engine::WaitSeconds{delay};
  }
}
