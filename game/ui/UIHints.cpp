// The hint display.
#include "game/ui/UIHints.h"

#include <string>

#include "engine/Animator.h"
#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/Pickups.h"
#include "game/ui/UIPoppingFromWorld.h"
#include "toolkit/ui/UIIncrementableGauge.h"
#include "toolkit/ui/UIMoveToTarget.h"

// Connects the core controller's events to what the player sees of the hints. Setup subscribes
// once; game start, hint upgrade and end zone fire animator triggers, while clue and bad pickups
// send an icon flying through the shared popper. The label and the gauge's progress do not come
// from those events: Update polls the controller's counts each frame. Handlers check the
// references they use, so a screen without a gauge, label or popper simply shows less.
ENGINE_COMPONENT(UIHintPopping);
ENGINE_COMPONENT(UIHints);

namespace {
// The trait's picture, by its file, from the atlas the popup's own picture comes from (the
// icons atlas), so that the sprite shares that atlas's lifetime.
engine::SpriteRef TraitSprite(const engine::Image& thumb, const std::string& file) {
  const engine::SpriteRef& current = thumb.sprite;
  // Without an atlas behind the current sprite there is nothing to search. The null result makes
  // OnDidGetClue keep the picture the popup already has.
  if (!current || !current->atlas) return nullptr;
  const engine::Sprite* found = current->atlas->FindByFile(file);
  return found ? engine::SpriteRef(current, found) : nullptr;
}
}  // namespace

void UIHints::Setup(CoreController* controller) {
  core = controller;
  if (!controller) return;
  // The listeners test this reference before use, so an event that comes after the component is
  // gone does nothing. None of them is removed here, so a second Setup would subscribe again and
  // double each popup.
  engine::Ref<UIHints> self(this);
  controller->onDidGetClue.AddListener([self](GoodPickup* p, bool up) {
    if (self) self->OnDidGetClue(p, up);
  });
  controller->onDidGetBad.AddListener([self](BadPickup* b) {
    if (self) self->OnDidGetBad(b);
  });
  controller->onGameStarted.AddListener([self] {
    if (self) self->ResetValues();
  });
  controller->onReachEndZone.AddListener([self] {
    if (self) self->DidReachEndZone();
  });
  controller->onDidUpgradeHint.AddListener([self] {
    if (self) self->DidUpgradeHint();
  });
}

void UIHints::Fire(const char* trigger) {
  if (engine::Animator* a = anim.get()) a->SetTrigger(trigger);
}

void UIHints::ResetValues() {
  if (auto* g = nextHintGauge.get()) g->QuickResetToLevel(0, 0.f);
  // Update switches this object off when the last hint is in, so a new game has to switch it on
  // again.
  if (engine::GameObject* full = fullGaugeObject.get()) full->SetActive(true);
  Fire("Play");
}

void UIHints::DidUpgradeHint() { Fire("Focus"); }

void UIHints::DidReachEndZone() { Fire("Guess"); }

void UIHints::OnDidGetClue(GoodPickup* pickup, bool justUpgraded) {
  UIPoppingFromWorld* popper = pop.get();
  CoreController* c = core.get();
  if (!popper || !c || !pickup) return;
  if (!justUpgraded) {
    popper->PopFrom(&pickup->transform(), poppingHintTemplate.get(), 1);
    return;
  }
  const CharacterDescription::Definition* guilty = c->guiltyDefinition.get();
  // Relies on hintCount already including the new hint when the event fires: with hintCount 3 the
  // trait is clueList[2]. The range check below covers a count of 0 and a shorter list.
  const int32_t index = c->hintCount - 1;  // the clue just revealed
  if (!guilty || index < 0 || index >= static_cast<int32_t>(guilty->clueList.size())) return;
  const std::string& name = guilty->clueList[static_cast<size_t>(index)];
  const ClueDef* clues = c->def ? c->def->clueDef.get() : nullptr;
  if (!clues) return;
  for (const ClueDef::Description& d : clues->descriptions) {
    if (d.name != name) continue;
    if (d.icon.empty()) return;  // no picture: no popup
    // PopOneNow instead of PopFrom, because it returns the launched icon and its picture can be
    // replaced at once; PopFrom launches later and returns nothing.
    Nerak::Toolkit::UI::UIMoveToTarget* icon = popper->PopOneNow(&pickup->transform(), poppingRealClueTemplate.get());
    UIHintPopping* thumb = icon ? icon->GetComponent<UIHintPopping>() : nullptr;
    if (engine::Image* image = thumb ? thumb->thumbImage.get() : nullptr)
      if (engine::SpriteRef s = TraitSprite(*image, d.icon)) image->sprite = s;
    return;
  }
}

void UIHints::OnDidGetBad(BadPickup* bad) {
  if (UIPoppingFromWorld* popper = pop.get(); popper && bad) popper->PopFrom(&bad->transform(), poppingBadTemplate.get(), 1);
}

void UIHints::Update() {
  CoreController* c = core.get();
  if (!c) return;
  const int32_t total = c->GuiltyClueCount();
  auto* gauge = nextHintGauge.get();
  int32_t shown = c->hintCount;
  // With all hints found and no distance left between the gauge and its target, the label reads
  // total over total, such as 5/5. Until then the gauge is fed: a full 1 at the maximum, otherwise
  // the ratio towards the next hint.
  if (c->isMaxHint() && gauge && gauge->CurrentValue == gauge->targetValue) {
    if (engine::GameObject* full = fullGaugeObject.get()) full->SetActive(false);
    shown = total;
  } else if (gauge) {
    gauge->SetTargetValue(c->isMaxHint() ? 1.f : c->nextHintRatio(), c->hintCount);
  }
  // Both remembered values start at -1, which no real count equals, so the first pass writes the
  // label.
  if (shown == shownFound_ && total == shownTotal_) return;
  shownFound_ = shown;
  shownTotal_ = total;
  if (engine::TextGraphic* label = hintCount.get()) label->SetText(std::to_string(shown) + "/" + std::to_string(total));
}
