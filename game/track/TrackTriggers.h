// Trigger zones placed in sections and recognised by the player on contact: the spawner trigger,
// the animator-parameter trigger and the two end-zone markers.
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "game/core/CoreBehaviour.h"

namespace engine { class Animator; }

// Fills the part of the section it belongs to when the player reaches it (once per life), then
// announces it.
class SpawnerTrigger : public CoreBehaviour {
 public:
  bool spawned = false;
  engine::Event<SpawnerTrigger*> DidSpawn;  // with a delay, raised before the delayed spawns happen
  float delayBetweenSpawns = 0.f;           // 0 or less: everything at once

  void SpawnAll();

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("delayBetweenSpawns", delayBetweenSpawns);
  }
  template <class C> static void VisitCalls(C& c) { c("SpawnAll", &SpawnerTrigger::SpawnAll); }
  void Validate(engine::Validation& v) const;  // it needs a TemplateSpawner on it or above it
};

// Sets one animator parameter on the player (and on the camera rig when forwardToCamera).
class AnimBoolTrigger : public CoreBehaviour {
 public:
  std::string animKey;
  bool isTrigger = false;  // fire a trigger instead of setting a bool
  bool value = false;
  bool forwardToCamera = false;

  void Play(engine::Animator* anim);

  template <class V> void VisitFields(V& v) {
    CoreBehaviour::VisitFields(v);
    v("animKey", animKey);
    v("isTrigger", isTrigger);
    v("value", value);
    v("forwardToCamera", forwardToCamera);
  }
};

// Entry of the end zone (the line-up).
class DidReachEndZoneTrigger : public engine::Component {};

// End of the line-up: reaching it without an arrest loses the level.
class WinZone : public engine::Component {};
