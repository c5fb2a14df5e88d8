// The debug panel's actions and pickers.
#include "game/ui/UIDebug.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetGroup.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/track/Section.h"
#include "game/ui/UIMenu.h"
#include "toolkit/data/VersionUtils.h"
#include "toolkit/monetisation/ABFeaturesController.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/TextWrapper.h"

// Forwards the panel's actions to the AppController found in Awake and runs two pickers through
// one shared result list. Opening a picker clears the list, shows the menu and adds a row per
// choice, with the row's action stored as a closure. The closures run long after the call that
// built them, so they reach the app or the panel through Refs tested on click. Picking a level
// sets or clears the forced section and then quits the current level; picking a cohort sets it and
// refreshes the info text.
ENGINE_COMPONENT(UIDebug);

using Nerak::MetaVantu;
using Nerak::Toolkit::ABTests::ABFeaturesController;

void UIDebug::Awake() { app = world()->FindFirst<AppController>(true); }

void UIDebug::Start() { UpdateInfo(); }

void UIDebug::UpdateInfo() {
  TextWrapper* text = infos.get();
  if (!text) return;
  auto version = Nerak::Toolkit::VersionUtils::GetVersionData();
  MetaVantu* bridge = MetaVantu::Instance();
  // Missing version data or a missing bridge leaves its value blank, while the labels still
  // appear.
  text->SetText("Version : " + (version ? version->GetFullDebugVersion() : std::string()) +
                "\n A/B Cohort : " + (bridge ? bridge->GetPlayerCohort() : std::string()));
}

void UIDebug::ResetData() {
  if (AppController* a = app.get()) a->ResetData();
  UpdateInfo();
}

void UIDebug::RestartLevel() {
  if (AppController* a = app.get()) a->Restart();
}

void UIDebug::QuitLevel() {
  if (AppController* a = app.get()) a->Quit();
}

void UIDebug::Rich() {
  if (AppController* a = app.get()) a->DebugRich();
}

void UIDebug::Poor() {
  if (AppController* a = app.get()) a->DebugPoor();
}

void UIDebug::LevelUp() {
  if (AppController* a = app.get()) a->DebugNextLevel();
}

void UIDebug::ToggleUI(bool value) {
  // Hides by alpha alone; this does not deactivate the objects under the group.
  if (engine::WidgetGroup* g = ui.get()) g->alpha = value ? 1.f : 0.f;
}

void UIDebug::ClearSearchResult() {
  engine::Transform* list = searchResultList.get();
  if (!list) return;
  // The loop walks a copy, so it does not depend on the child list staying unchanged while entries
  // are deactivated and destroyed.
  std::vector<engine::Transform*> old(list->children().begin(), list->children().end());
  for (engine::Transform* child : old) {
    child->gameObject().SetActive(false);  // out of the list's layout until it goes at the end of the frame
    world()->Destroy(&child->gameObject());
  }
}

void UIDebug::AddSearchResult(std::function<void()> action, const std::string& name) {
  const engine::GameObject* tpl = searchResultButtonTemplate.get();
  engine::Transform* list = searchResultList.get();
  if (!tpl || !list) return;
  engine::GameObject* entry = world()->Instantiate(*tpl, list);
  // The copy is activated explicitly, so the template itself can stay inactive.
  entry->SetActive(true);
  if (auto* button = entry->GetComponentInChildren<engine::Button>(true))
    button->onClick.AddListener([action = std::move(action)] {
      // An empty action is allowed: the separator row in OpenAbCohorts is a button that does
      // nothing.
      if (action) action();
    });
  if (auto* label = entry->GetComponentInChildren<engine::RichText>(true)) label->SetText(name);
}

void UIDebug::OpenLevels() {
  ClearSearchResult();
  if (UIMenu* menu = searchResultMenu.get()) menu->Show();
  engine::Ref<AppController> a(app.get());
  AddSearchResult(
      [a] {
        if (!a) return;
        // Drops a section forced by an earlier pick before leaving the level.
        if (CoreController* core = a->coreGame.get()) core->debugForcedLevel.reset();
        a->Quit();
      },
      "DEFAULT LEVELS");
  CoreController* core = a ? a->coreGame.get() : nullptr;
  const CoreDef* def = core ? core->def.get() : nullptr;
  // The default row has already been added, so without a definition or a progression the picker
  // still offers that one choice.
  if (!def || !def->progressionAsset()) return;
  for (const engine::TemplateRef<Section>& ref : def->progressionAsset()->sections) {
    Section* section = ref.get();
    // A reference that does not resolve gets no row.
    if (!section) continue;
    AddSearchResult(
        [a, section] {
          if (!a) return;
          // The forced level is a list holding just this section, and it is stored before Quit so
          // that it is in place when the level is left.
          if (CoreController* c = a->coreGame.get()) c->debugForcedLevel = std::vector<Section*>{section};
          a->Quit();
        },
        section->gameObject().name);
  }
}

void UIDebug::OpenAbCohorts() {
  ClearSearchResult();
  if (UIMenu* menu = searchResultMenu.get()) menu->Show();
  engine::Ref<UIDebug> self(this);
  // Builds the click handler for one cohort. The name is captured by value because the lists it
  // comes from are locals, gone by the time of a click. nullopt, used by the first row, reaches
  // SetPlayerCohort as an empty string.
  auto pick = [self](std::optional<std::string> cohort) {
    return [self, cohort = std::move(cohort)] {
      UIDebug* d = self.get();
      if (!d) return;
      if (AppController* a = d->app.get()) a->SetPlayerCohort(cohort.value_or(std::string()));
      d->UpdateInfo();
    };
  };
  AddSearchResult(pick(std::nullopt), "NO COHORT");
  MetaVantu* bridge = MetaVantu::Instance();
  const std::vector<std::string> listed = bridge ? bridge->GetAbTests() : std::vector<std::string>{};
  for (const std::string& name : listed) AddSearchResult(pick(name), name);
  AddSearchResult(nullptr, "========================");
  // cohorts the feature table still names but the bridge no longer offers
  std::vector<std::string> off;
  ABFeaturesController* features = ABFeaturesController::Instance();
  if (features && features->def)
    for (const auto& feature : features->def->features)
      for (const auto& modifier : feature.modifierCohort) {
        const std::string& name = modifier.cohort;
        // Both searches keep the rows unique. If the bridge lists A and B and the modifiers name
        // B, C and C, then B is skipped as listed, the first C is added, and the second C is
        // skipped as already in `off`.
        if (std::find(listed.begin(), listed.end(), name) != listed.end()) continue;
        if (std::find(off.begin(), off.end(), name) != off.end()) continue;
        off.push_back(name);
      }
  // The prefix is on the label only; the handler gets the bare cohort name.
  for (const std::string& name : off) AddSearchResult(pick(name), "[OFF]" + name);
}
