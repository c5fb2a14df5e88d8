/*
 * Builds the line-up and stages its outcome. EndGame::Setup puts the culprit at a random index
 * among the innocents, hands one definition to each place and subscribes to the controller's win
 * and loss events. A place gives its character template to its spawner at once, but takes hold of
 * the character itself only when spawnerAll reports a spawn. guiltyIndex carries the draw over to
 * OnGameWon, and wasChosen tells OnGameOver where to put the camera anchor.
 */
#include "game/suspects/EndGame.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/player/Player.h"
#include "game/track/TrackTriggers.h"
#include "toolkit/services/TemplateSpawner.h"

ENGINE_COMPONENT(SuspectCheck);
ENGINE_COMPONENT(EndGame);

void SuspectCheck::Setup(std::shared_ptr<CharacterDescription::Definition> s) {
  definition = std::move(s);
  CharacterDescription* tpl = definition ? definition->template_.get() : nullptr;
  if (spawnerSuspect) spawnerSuspect->template_ = tpl ? &tpl->transform() : nullptr;
  if (spawnerAll) {
    engine::Ref<SuspectCheck> self(this);
    spawnerAll->DidSpawn.AddListener([self](SpawnerTrigger* t) {
      if (self) self->SetupSuspect(t);
    });
  }
  wasChosen = false;
}

void SuspectCheck::SetupSuspect(SpawnerTrigger* obj) {
  // The search covers everything under the spawner's parent, so the character need not sit below
  // the spawner itself.
  engine::Transform* parent = obj ? obj->transform().parent() : nullptr;
  instance = parent ? parent->gameObject().GetComponentInChildren<CharacterDescription>() : nullptr;
  if (instance && definition) {
    instance->SetSketchMode(false);
    instance->SetActiveDescriptions(definition->activeDescription);
  }
  wasChosen = false;
}

void SuspectCheck::PlayWin() {
  if (instance) instance->PlayWin();
}

void SuspectCheck::PlayLose() {
  if (instance) instance->PlayLose();
}

void EndGame::Setup(CoreController* c) {
  core = c;
  suspectChecks.clear();
  for (SuspectCheck* s : GetComponentsInChildren<SuspectCheck>()) suspectChecks.emplace_back(s);

  // A copy, so inserting the culprit leaves the controller's list of innocents unchanged.
  std::vector<std::shared_ptr<CharacterDescription::Definition>> list = c->innocentDefinitions;
  // The culprit goes only to a place that will show a suspect: a place beyond the last one would
  // leave the level impossible to win.
  const int32_t innocents = static_cast<int32_t>(list.size());
  const int32_t places = static_cast<int32_t>(suspectChecks.size());
  // With 3 innocents and 4 places the index is drawn from 0 to 3. With 5 innocents and 4 places it
  // is still 0 to 3, and the last two of the list get no place. Without places it is 0.
  const int32_t lastIndex = std::max(0, std::min(innocents, places - 1));
  guiltyIndex = engine::CurrentWorld().random().Next(0, lastIndex + 1);
  list.insert(list.begin() + guiltyIndex, c->guiltyDefinition);

  for (size_t i = 0; i < suspectChecks.size(); ++i) {
    SuspectCheck* place = suspectChecks[i].get();
    if (!place) continue;
    // List index and place index are the same, which is what lets guiltyIndex identify the
    // culprit's place later. Places beyond the list are switched off.
    if (i < list.size())
      place->Setup(list[i]);
    else
      place->gameObject().SetActive(false);
  }

  engine::Ref<EndGame> self(this);
  c->onGameWon.AddListener([self] {
    if (self) self->OnGameWon();
  });
  c->onGameOver.AddListener([self] {
    if (self) self->OnGameOver();
  });
  if (cageObject) cageObject->gameObject().SetActive(false);
}

void EndGame::OnGameWon() {
  for (size_t i = 0; i < suspectChecks.size(); ++i) {
    SuspectCheck* place = suspectChecks[i].get();
    if (!place) continue;
    if (static_cast<int32_t>(i) == guiltyIndex) {
      place->PlayWin();
      if (cageObject) {
        // If no character has spawned at the culprit's place, the cage appears wherever it already
        // stands.
        if (place->instance) cageObject->transform().SetPosition(place->instance->transform().position());
        cageObject->gameObject().SetActive(true);
      }
    } else {
      place->PlayLose();
    }
  }
}

void EndGame::OnGameOver() {
  if (cageObject) {
    Player* player = core ? core->CurrentPlayer.get() : nullptr;
    // On a loss the cage closes on the player instead of a suspect.
    if (player && player->toSwerve) cageObject->transform().SetPosition(player->toSwerve->position());
    cageObject->gameObject().SetActive(true);
  }
  for (auto& ref : suspectChecks) {
    SuspectCheck* place = ref.get();
    if (!place) continue;
    place->PlayLose();
    if (place->wasChosen && cameraAnchorToPlaceOnSuspect && place->spawnerSuspect) {
      engine::Transform& anchor = *cameraAnchorToPlaceOnSuspect;
      // Borrowing the spawner as parent lets plain local values put the anchor on it, turned half
      // round about y; afterwards the anchor belongs to this object again.
      anchor.SetParent(&place->spawnerSuspect->transform(), false);
      anchor.SetLocalPosition(engine::Vector3(0.f));
      anchor.SetLocalScale(engine::Vector3(1.f));
      anchor.SetLocalRotation(engine::Euler(engine::Vector3(0.f, 180.f, 0.f)));
      anchor.SetParent(&transform(), true);
    }
  }
}

// ---------------------------------------------------------------- content checks

void SuspectCheck::Validate(engine::Validation& v) const {
  if (!spawnerAll)
    v.Problem("SuspectCheck.spawnerAll is not set");
  else if (spawnerAll->delayBetweenSpawns > 0)
    v.Problem("SuspectCheck.spawnerAll spawns with a delay; the place's suspect must exist when it fires");
  if (!spawnerSuspect) v.Problem("SuspectCheck.spawnerSuspect is not set");
}
