// The level as a row of segments on the in-game screen, one per track section, between a start
// marker with the current level's number and a last segment with the next level's number: the
// sections behind the player are complete, the player's is current, and it turns complete when
// the section is finished.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

class AppController;
class TextWrapper;
namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

// One segment; its look follows the animator bools "Current" and "Complete".
class UISection : public engine::Component {
 public:
  engine::Ref<engine::Animator> anim;
  engine::Ref<TextWrapper> levelTxt;
  engine::Ref<engine::GameObject> levelCont;  // holds the label; shown only when a level is set

  void Setup() {}
  void SetLevel(int64_t level);
  void Refresh(bool current, bool complete);

  template <class V> void VisitFields(V& v) {
    v("anim", anim);
    v("levelTxt", levelTxt);
    v("levelCont", levelCont);
  }
};

class UILevelSectionsProgression : public engine::Component {
 public:
  engine::Ref<UISection> startSection;
  engine::Ref<UISection> sectionTemplate;        // a template
  engine::Ref<engine::Transform> sectionsCont;   // everything below it belongs to the bar
  std::vector<engine::Ref<UISection>> sections;  // in track order
  engine::Ref<AppController> appController;

  // Once, from the in-game screen's set-up: follows the core game's sections.
  void Setup(AppController* app);
  // Rebuilds the row (each time the in-game screen is shown, a revive included).
  void InitSections();
  void RefreshSections(bool currentComplete);

  template <class V> void VisitFields(V& v) {
    v("startSection", startSection);
    v("sectionTemplate", sectionTemplate);
    v("sectionsCont", sectionsCont);
  }
};
