// The sketch of the culprit: a clone of its character in sketch look, on which the revealed clues
// appear one by one; the normal look once every clue is known, and an alternation at game over.
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Transform;
}
class CoreController;
class CharacterDescription;
class GoodPickup;

class SketchScene : public engine::Component {
 public:
  float delayUpdateSkin = 0.3f;
  engine::Ref<engine::Transform> sketchContainer;
  engine::Ref<CoreController> core;
  engine::Ref<CharacterDescription> instanceSketch;

  void Setup(CoreController* core);
  void Clear();
  void GameStarted();
  void GameOver();
  void DidGetClue(GoodPickup* obj, bool justUpgraded);
  engine::Routine DelayedDidGetClue(int32_t hintCount);

  template <class V> void VisitFields(V& v) {
    v("delayUpdateSkin", delayUpdateSkin);
    v("sketchContainer", sketchContainer);
  }
};
