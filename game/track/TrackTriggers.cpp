// Spawner and animator-parameter triggers, and the end-zone markers.
#include "game/track/TrackTriggers.h"

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "toolkit/services/TemplateSpawner.h"

// Fills a section once through the TemplateSpawner found on the trigger or above it, and sets one
// animator parameter. Validate makes the same lookup as SpawnAll, so a missing spawner can be
// reported before play.
void SpawnerTrigger::Validate(engine::Validation& v) const {
  if (!GetComponentInParent<Nerak::Toolkit::TemplateSpawner>(true))
    v.Problem("a spawner trigger without a TemplateSpawner on it or above it");
}

void SpawnerTrigger::SpawnAll() {
  if (spawned) return;
  // Set before the lookup, so a missing spawner is logged once and a call made again during
  // spawning returns at once.
  spawned = true;
  auto* spawner = GetComponentInParent<Nerak::Toolkit::TemplateSpawner>(true);
  if (!spawner) {
    engine::log::ErrorWith(&gameObject(), "SpawnerTrigger " + gameObject().name +
                                              " has no TemplateSpawner on its object or above it; add one");
    return;
  }
  if (delayBetweenSpawns > 0.f)
    spawner->RecursiveSpawnWithDelay(delayBetweenSpawns);
  else
    spawner->RecursiveSpawn();
  if (DidSpawn.HasListeners()) DidSpawn.Invoke(this);
}

void AnimBoolTrigger::Play(engine::Animator* anim) {
  if (!anim) return;
  // The value field matters only for a bool; a trigger ignores it.
  if (isTrigger)
    anim->SetTrigger(animKey);
  else
    anim->SetBool(animKey, value);
}

ENGINE_COMPONENT(SpawnerTrigger);
ENGINE_COMPONENT(AnimBoolTrigger);
ENGINE_COMPONENT(DidReachEndZoneTrigger);
ENGINE_COMPONENT(WinZone);
