// The line-up at the end of the level: places that each show one suspect, the arrest and release
// zones the player runs through, and the staging of the outcome.
#pragma once
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "game/suspects/CharacterDescription.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine
namespace Nerak::Toolkit {
class TemplateSpawner;
}
class CoreController;
class SpawnerTrigger;

// One place of the line-up.
class SuspectCheck : public engine::Component {
 public:
  std::shared_ptr<CharacterDescription::Definition> definition;
  // Spawns this place's content when the player reaches it; must spawn without delay.
  engine::Ref<SpawnerTrigger> spawnerAll;
  // Receives the suspect's character template at set-up.
  engine::Ref<Nerak::Toolkit::TemplateSpawner> spawnerSuspect;
  bool wasChosen = false;
  engine::Ref<CharacterDescription> instance;

  void Setup(std::shared_ptr<CharacterDescription::Definition> s);
  void SetupSuspect(SpawnerTrigger* obj);
  void PlayWin();
  void PlayLose();
  void Choose() { wasChosen = true; }

  template <class V> void VisitFields(V& v) {
    v("spawnerAll", spawnerAll);
    v("spawnerSuspect", spawnerSuspect);
  }
  void Validate(engine::Validation& v) const;
};

class EndGame : public engine::Component {
 public:
  engine::Ref<engine::Animator> cageObject;
  std::vector<engine::Ref<SuspectCheck>> suspectChecks;
  int32_t guiltyIndex = 0;
  engine::Ref<engine::Transform> cameraAnchorToPlaceOnSuspect;
  engine::Ref<CoreController> core;

  void Setup(CoreController* core);
  void OnGameWon();
  void OnGameOver();

  template <class V> void VisitFields(V& v) {
    v("cageObject", cageObject);
    v("cameraAnchorToPlaceOnSuspect", cameraAnchorToPlaceOnSuspect);
  }
};

