// The player character: runs along the level path while the finger is down, steers sideways,
// reacts to the track's trigger zones and shows its progress through skin levels.
#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "game/core/CoreBehaviour.h"
#include "game/player/IInputsListener.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Transform;
}  // namespace engine
namespace Nerak::Toolkit {
class FX;
}
class CoreController;
class PathRunner;
class SwerveXInput;
class SwerveXSmoothMover;

class Player : public CoreBehaviour, public IInputsListener {
 public:
  engine::Ref<PathRunner> runLogic;
  engine::Ref<engine::Transform> lookPosition;
  engine::Ref<SwerveXInput> inputLogic;
  engine::Ref<SwerveXSmoothMover> swerveSmoothMove;
  engine::Ref<engine::Transform> toSwerve;
  engine::Ref<engine::Animator> anim;
  engine::Ref<CoreController> core;
  std::vector<engine::Ref<engine::GameObject>> levels;
  engine::Ref<Nerak::Toolkit::FX> fxLevelUp;
  float timeLastCluePicked = -100.f;
  bool checkAnimPickedClue = false;
  float timeAnimPickedClue = 0.25f;

  void Setup(CoreController* core, const std::vector<engine::Vector3>& path);
  void OnGameStarted();
  void OnGameWon();
  void OnGameOver();
  void UpdateSkin(float progression, bool force);

  void InputDown(engine::Vector3 screenPosition) override;
  void InputMove(engine::Vector3 screenPosition) override;
  void InputUp() override;
  void InputCancel() override;

  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("runLogic", runLogic);
    v("lookPosition", lookPosition);
    v("inputLogic", inputLogic);
    v("swerveSmoothMove", swerveSmoothMove);
    v("toSwerve", toSwerve);
    v("anim", anim);
    v("levels", levels);
    v("fxLevelUp", fxLevelUp);
    v("timeAnimPickedClue", timeAnimPickedClue);
  }

 private:
  // Share of the culprit's clues found, for the skin; a culprit without clues counts as complete.
  float HintProgression() const;
  void StopRunning();
  // "DidPickClue" is up since the last clue pickup (checkAnimPickedClue stays up for good)
  bool clueAnimShown_ = false;
};
