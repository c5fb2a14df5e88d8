// The section progress bar.
#include "game/ui/UILevelSectionsProgression.h"

#include <string>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "toolkit/ui/TextWrapper.h"

// Draws the level as a row of segments cloned from a template and keeps their animators in step
// with the core game. Setup stores the application controller and subscribes to section events;
// InitSections reads that controller, so it must come later. It rebuilds the row, and
// RefreshSections then sets each segment from its place relative to the current section index.
ENGINE_COMPONENT(UISection);
ENGINE_COMPONENT(UILevelSectionsProgression);

// Switches the label's container on, and nothing here switches it off: a segment that gets no
// number keeps the state its template has.
void UISection::SetLevel(int64_t level) {
  if (engine::GameObject* c = levelCont.get()) c->SetActive(true);
  if (TextWrapper* t = levelTxt.get()) t->SetText(std::to_string(level));
}

void UISection::Refresh(bool current, bool complete) {
  if (engine::Animator* a = anim.get()) {
    a->SetBool("Current", current);
    a->SetBool("Complete", complete);
  }
}

void UILevelSectionsProgression::Setup(AppController* app) {
  appController = app;
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (!core) return;
  engine::Ref<UILevelSectionsProgression> self(this);
  core->onSectionCompleted.AddListener([self] {
    if (self) self->RefreshSections(true);
  });
  core->onSectionChanged.AddListener([self] {
    if (self) self->RefreshSections(false);
  });
}

void UILevelSectionsProgression::InitSections() {
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (!app || !core) return;
  if (UISection* start = startSection.get()) {
    start->SetLevel(app->GetShownLevel());  // the current level, counted from 1
    start->Refresh(false, true);
  }
  engine::World& w = *world();
  if (engine::Transform* cont = sectionsCont.get()) {
    // Works on a copy of the child list, so that removing children cannot disturb the loop.
    std::vector<engine::Transform*> old(cont->children().begin(), cont->children().end());
    for (engine::Transform* child : old) {
      child->gameObject().SetActive(false);  // out of the row's layout until it goes at the end of the frame
      w.Destroy(&child->gameObject());
    }
  }
  sections.clear();
  const UISection* tpl = sectionTemplate.get();
  const size_t n = core->CurrentLevelTemplates().size();
  for (size_t i = 0; tpl && i < n; ++i) {
    UISection* s = w.Instantiate(*tpl, sectionsCont.get());
    if (!s) continue;
    s->gameObject().SetActive(true);
    // Only the last segment gets a number: with 4 sections that is i = 3.
    if (i + 1 == n) s->SetLevel(app->GetShownLevel(1));  // the next level's number
    sections.emplace_back(s);
  }
  RefreshSections(false);
}

void UILevelSectionsProgression::RefreshSections(bool currentComplete) {
  AppController* app = appController.get();
  CoreController* core = app ? app->coreGame.get() : nullptr;
  if (!core) return;
  for (size_t i = 0; i < sections.size(); ++i) {
    UISection* s = sections[i].get();
    if (!s) continue;
    const int64_t c = core->CurrentSectionIndex;
    const int64_t k = static_cast<int64_t>(i);
    // With current index 2, segments 0 and 1 are complete, 2 is current and 3 is neither; 2 is
    // also complete when the call comes from onSectionCompleted.
    s->Refresh(k == c, k < c || (k == c && currentComplete));
  }
}
