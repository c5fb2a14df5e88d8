// A character model that wears a chosen set of traits, switches between its normal and sketch
// looks, plays its win, lose and sketch animations, and can alternate between two trait sets.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "game/core/CoreBehaviour.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

class CharacterDescription : public CoreBehaviour {
 public:
  // One generated suspect. Shared by the controller, the line-up places and the sketch; the
  // controller's record is the culprit by identity, never by equal contents.
  struct Definition {
    // The traits of activeDescription outside every non-clue category, in the same order.
    std::vector<std::string> clueList;
    // Every trait shown, in draw order: mandatory categories first, then free draws.
    std::vector<std::string> activeDescription;
    engine::TemplateRef<CharacterDescription> template_;
  };

  struct DescriptionInstance {
    std::string name;
    // Active exactly when the trait is shown; several instances may share a name.
    engine::Ref<engine::GameObject> toActivate;
    template <class V> void VisitFields(V& v) {
      v("name", name);
      v("toActivate", toActivate);
    }
  };

  std::vector<DescriptionInstance> descriptionInstanceList;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> baseModel;
  engine::Ref<engine::GameObject> sketchModel;

  void PlayWin();
  void PlayLose();
  void PlaySketch();
  void SetSketchMode(bool sketchModes);
  void SetActiveDescriptions(const std::vector<std::string>& activeDescriptions);
  void SetAlternatingDescriptions(const std::vector<std::string>& description1,
                                  const std::vector<std::string>& description2);
  engine::Routine AlternateDescriptions(std::vector<std::string> description1,
                                        std::vector<std::string> description2, float delay);

  static constexpr int ALTERNATION_CYCLES = 50;

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("descriptionInstanceList", descriptionInstanceList);
    v("anim", anim);
    v("baseModel", baseModel);
    v("sketchModel", sketchModel);
  }
  template <class C> static void VisitCalls(C& c) {
    c("PlayWin", &CharacterDescription::PlayWin);
    c("PlayLose", &CharacterDescription::PlayLose);
    c("PlaySketch", &CharacterDescription::PlaySketch);
    c("SetSketchMode", &CharacterDescription::SetSketchMode);
  }
};
