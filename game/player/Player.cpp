/*
 * Ties the player's parts together: finger input starts the run and sets a sideways target, fixed
 * steps move the body towards that target, and trigger contacts are passed on to the core
 * controller. Setup has to come first, since contacts are ignored while core is unset. Game events
 * reach the player through listeners registered there. A pickup is reported to core before the
 * skin is chosen, because the skin depends on the clue count that core holds.
 */
#include "game/player/Player.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/player/CamController.h"
#include "game/player/SwerveXInput.h"
#include "game/player/SwerveXSmoothMover.h"
#include "game/suspects/ArrestTrigger.h"
#include "game/suspects/EndGame.h"
#include "game/suspects/ReleaseTrigger.h"
#include "game/suspects/Pickups.h"
#include "game/track/PathRunner.h"
#include "game/track/TrackTriggers.h"
#include "toolkit/services/FX.h"
#include "toolkit/services/PoolsManager.h"
#include "toolkit/services/VibrationManager.h"

ENGINE_COMPONENT(Player);

using Nerak::Toolkit::FX;
using Nerak::Toolkit::VibrationManager;
using Nerak::Toolkit::Pooling::PoolsManager;

// Call once per player: a second call would add the three listeners again and run each handler
// twice per event. runLogic and inputLogic are used unchecked, so both must be assigned
// beforehand.
void Player::Setup(CoreController* c, const std::vector<engine::Vector3>& path) {
  runLogic->Setup(path);
  // The controller outlives every player it creates and never drops listeners: a handle keeps a
  // listener of a cleaned-up player silent.
  engine::Ref<Player> self(this);
  c->onGameStarted.AddListener([self] {
    if (self) self->OnGameStarted();
  });
  c->onGameOver.AddListener([self] {
    if (self) self->OnGameOver();
  });
  c->onGameWon.AddListener([self] {
    if (self) self->OnGameWon();
  });
  core = c;
  inputLogic->deltaMax = CoreDef().player.maxLateralDelta;
}

void Player::OnGameStarted() {
  const PlayerDef& def = CoreDef().player;
  swerveSmoothMove->maxSpeed = def.lateralMaxSpeed;
  swerveSmoothMove->smoothTime = def.lateralSmoothTime;
  // Progress 0 selects the first skin; force shows it without the level-up effect, even if it is
  // already active.
  UpdateSkin(0.f, true);
}

void Player::OnGameWon() {
  // Stops the runner directly, because StopRunning does nothing when stopOnRelease is off.
  runLogic->isRunning = false;
  if (anim) {
    anim->SetBool("IsWin", true);
    anim->SetBool("IsRunning", false);
  }
}

void Player::OnGameOver() {
  runLogic->isRunning = false;
  if (anim) {
    anim->SetBool("IsDead", true);
    anim->SetBool("IsRunning", false);
  }
}

void Player::UpdateSkin(float progression, bool force) {
  const int32_t n = static_cast<int32_t>(levels.size());
  if (n == 0) return;
  // With 4 levels, progress 0.5 gives index 2; progress 1 gives 4, which the clamp brings back to
  // 3, the last skin.
  const int32_t index = std::clamp(engine::TruncToInt(static_cast<double>(n) * progression), 0, n - 1);
  engine::GameObject* chosen = levels[static_cast<size_t>(index)].get();
  // An unforced call ends here when the skin is already showing, so pickups within one level play
  // no effect.
  if (chosen && chosen->activeInHierarchy() && !force) return;
  for (auto& l : levels)
    if (l) l->SetActive(false);
  if (chosen) chosen->SetActive(true);
  if (!force) {
    FX::TryPlayInstance(fxLevelUp.get(), toSwerve.get(), &transform());
    if (anim) anim->SetTrigger("UpdateSkin");
  }
}

// Without a core the result is also 1, the last skin. The casts keep the fraction: 1 clue of 4
// gives 0.25, not 0.
float Player::HintProgression() const {
  const CharacterDescription::Definition* guilty = core ? core->guiltyDefinition.get() : nullptr;
  const size_t clues = guilty ? guilty->clueList.size() : 0;
  if (clues == 0) return 1.f;
  return static_cast<float>(core->hintCount) / static_cast<float>(clues);
}

void Player::InputDown(engine::Vector3 p) {
  runLogic->isRunning = true;
  if (anim) anim->SetBool("IsRunning", true);
  // The next move is measured from this point; otherwise the distance from the last touch's end
  // would count as steering.
  inputLogic->lastScreenPos = p;
}

void Player::InputMove(engine::Vector3 p) { inputLogic->InputMove(p); }

void Player::StopRunning() {
  // With stopOnRelease off, lifting the finger leaves the player running.
  if (!CoreDef().player.stopOnRelease) return;
  if (anim) anim->SetBool("IsRunning", false);
  runLogic->isRunning = false;
}

void Player::InputUp() { StopRunning(); }
void Player::InputCancel() { StopRunning(); }

void Player::Update() {
  if (!checkAnimPickedClue) return;
  const float now = static_cast<float>(engine::CurrentWorld().time().time);
  // the parameter is put back once: only a pickup sets it again, and that raises the flag again
  if (clueAnimShown_ && now - timeLastCluePicked > timeAnimPickedClue && anim) {
    anim->SetBool("DidPickClue", false);
    clueAnimShown_ = false;
  }
}

void Player::FixedUpdate() {
  // each handle is looked up once a step, not once for the check and again for the use
  engine::Transform* swerve = toSwerve.get();
  auto* mover = swerveSmoothMove.get();
  auto* input = inputLogic.get();
  auto* run = runLogic.get();
  if (!swerve || !mover || !input || !run) return;
  engine::Vector3 p = swerve->localPosition();
  // Replaces x alone, keeping local y and z.
  p.x = mover->ApplyMove(p.x, input->deltaWorldX, run->speedRatio);
  swerve->SetLocalPosition(p);
}

// Pickups, spawners, arrest zones and win zones end the handling; animation and end-zone triggers
// fall through, so one object can combine them with a later kind.
void Player::OnTriggerEnter(engine::Collider& other) {
  if (!core) return;
  engine::GameObject& go = other.gameObject();

  if (GoodPickup* pickup = go.GetComponentInParent<GoodPickup>()) {
    core->DidGetClue(pickup);
    engine::Transform& pt = pickup->transform();
    // Played before the release, while the pickup still holds its place and parent.
    FX::TryPlayInstance(pickup->fxOnTouch.get(), &pt, pt.parent());
    PoolsManager::ReleaseObject(&pickup->gameObject());
    UpdateSkin(HintProgression(), false);
    if (anim) {
      anim->SetTrigger("DidGetGoodPickup");
      anim->SetBool("DidPickClue", true);
    }
    checkAnimPickedClue = true;
    clueAnimShown_ = true;
    timeLastCluePicked = static_cast<float>(engine::CurrentWorld().time().time);
    return;
  }
  if (BadPickup* bad = go.GetComponentInParent<BadPickup>()) {
    core->DidGetBadPickup(bad);
    engine::Transform& bt = bad->transform();
    FX::TryPlayInstance(bad->fxOnTouch.get(), &bt, bt.parent());
    PoolsManager::ReleaseObject(&bad->gameObject());
    UpdateSkin(HintProgression(), false);
    if (anim) anim->SetTrigger("DidGetBadPickup");
    return;
  }
  if (AnimBoolTrigger* trigger = go.GetComponentInParent<AnimBoolTrigger>()) {
    if (anim) trigger->Play(anim.get());
    if (trigger->forwardToCamera && core->cam) core->cam->PlayAnim(trigger);
  }
  if (go.GetComponentInParent<DidReachEndZoneTrigger>()) {
    VibrationManager::Vibrate(VibrationManager::VibrationType::MEDIUM);
    // FixedUpdate passes this ratio to the mover too, so it also enters the steering.
    runLogic->speedRatio = CoreDef().player.speedRatioOnEndGame;
    core->DidReachEndZone();
  }
  if (SpawnerTrigger* spawner = go.GetComponentInParent<SpawnerTrigger>()) {
    VibrationManager::Vibrate(VibrationManager::VibrationType::MEDIUM);
    spawner->SpawnAll();
    return;
  }
  if (ArrestTrigger* arrest = go.GetComponentInParent<ArrestTrigger>()) {
    SuspectCheck* suspect = arrest->GetComponentInParent<SuspectCheck>();
    if (!suspect) {
      engine::log::ErrorWith(&arrest->gameObject(), "An arrest zone needs a SuspectCheck on itself or an ancestor");
      return;
    }
    // Set before core is told, so code run by Arrest can already see the choice.
    suspect->wasChosen = true;
    core->Arrest(suspect->definition);
    return;
  }
  if (go.GetComponentInParent<WinZone>()) {
    core->ReachEnd();
    return;
  }
  if (ReleaseTrigger* release = go.GetComponentInParent<ReleaseTrigger>()) {
    SuspectCheck* suspect = release->GetComponentInParent<SuspectCheck>();
    if (!suspect) {
      engine::log::ErrorWith(&release->gameObject(), "A release zone needs a SuspectCheck on itself or an ancestor");
      return;
    }
    core->Release(suspect->definition);
  }
}
