/*
 * Keeps one sketch clone in step with the controller's events. GameStarted takes a fresh clone
 * from the pool with no trait shown, each clue starts a delayed refresh, and GameOver gives the
 * clone two trait lists to alternate. Clear also stops pending refreshes, so one from an earlier
 * start cannot alter the new clone.
 */
#include "game/suspects/SketchScene.h"

#include <algorithm>

#include "engine/Serialize.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/suspects/CharacterDescription.h"
#include "toolkit/services/PoolsManager.h"

ENGINE_COMPONENT(SketchScene);

namespace {
// Takes clues in list order and clamps the count: of five clues, a count of 3 gives three and 9
// gives all five. A null definition or a count of zero or less gives none.
std::vector<std::string> FirstClues(const CharacterDescription::Definition* d, int32_t count) {
  if (!d || count <= 0) return {};
  const size_t n = std::min(d->clueList.size(), static_cast<size_t>(count));
  return std::vector<std::string>(d->clueList.begin(), d->clueList.begin() + static_cast<std::ptrdiff_t>(n));
}
}  // namespace

void SketchScene::Setup(CoreController* c) {
  core = c;
  Clear();
  engine::Ref<SketchScene> self(this);
  c->onGameStarted.AddListener([self] {
    if (self) self->GameStarted();
  });
  c->onGameOver.AddListener([self] {
    if (self) self->GameOver();
  });
  c->onDidGetClue.AddListener([self](GoodPickup* p, bool up) {
    if (self) self->DidGetClue(p, up);
  });
}

void SketchScene::Clear() {
  if (sketchContainer) {
    // listed first: releasing re-parents the children
    std::vector<engine::GameObject*> children;
    for (engine::Transform* t : sketchContainer->children()) children.push_back(&t->gameObject());
    for (engine::GameObject* go : children) Nerak::Toolkit::Pooling::PoolsManager::ReleaseObject(go);
  }
  StopAllRoutines();
}

void SketchScene::GameStarted() {
  Clear();
  // Clear has released the old clone, so the reference must go too. Without a template it stays
  // null, and the later handlers return early.
  instanceSketch = nullptr;
  const CharacterDescription::Definition* guilty = core ? core->guiltyDefinition.get() : nullptr;
  CharacterDescription* tpl = guilty ? guilty->template_.get() : nullptr;
  if (tpl) {
    instanceSketch = Nerak::Toolkit::Pooling::PoolsManager::InstantiateTemplate<CharacterDescription>(
        tpl, sketchContainer.get(), engine::Vector3(0.f), engine::QuatIdentity(), true);
  }
  if (instanceSketch) {
    instanceSketch->SetSketchMode(true);
    instanceSketch->PlaySketch();
    instanceSketch->SetActiveDescriptions({});
  }
  // Negative x mirrors the sketch; setting the scale outright keeps a second start from flipping
  // it back.
  transform().SetLocalScale(engine::Vector3(-1.f, 1.f, 1.f));
}

void SketchScene::DidGetClue(GoodPickup*, bool) {
  if (!core) return;
  // The count is fixed at the pickup, so two clues within the delay each get a refresh with their
  // own count, while isMaxHint is asked after the wait.
  StartRoutine(DelayedDidGetClue(core->hintCount));
}

engine::Routine SketchScene::DelayedDidGetClue(int32_t hintCount) {
  co_await engine::WaitSeconds{delayUpdateSkin};
  if (!instanceSketch || !core) co_return;
  if (core->isMaxHint()) instanceSketch->SetSketchMode(false);
  instanceSketch->SetActiveDescriptions(FirstClues(core->guiltyDefinition.get(), hintCount));
}

void SketchScene::GameOver() {
  if (!instanceSketch || !core || !core->guiltyDefinition) return;
  instanceSketch->SetAlternatingDescriptions(FirstClues(core->guiltyDefinition.get(), core->hintCount),
                                             core->guiltyDefinition->activeDescription);
}
