// The language row, redrawn when the locale changes.
#include "toolkit/services/LocalizationDebugRow.h"

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "toolkit/services/LocalizationManager.h"

namespace Nerak::Toolkit::Localization {

// Connects a debug row to the localization manager: Start draws once, then subscribes to
// OnLangChanged so that Refresh runs after later choices. Without a manager both steps do nothing.
ENGINE_COMPONENT(LocalizationDebugRow);

void LocalizationDebugRow::Refresh() {
  if (LocalizationManager* m = LocalizationManager::Instance())
    m->DrawDebug(&transform(), labelTemplate.get(), buttonTemplate.get());
}

void LocalizationDebugRow::Start() {
  Refresh();
  LocalizationManager* m = LocalizationManager::Instance();
  if (!m) return;
  // The listener stays on the manager's event, so it holds a reference it can test rather than a
  // bare this.
  engine::Ref<LocalizationDebugRow> self(this);
  m->OnLangChanged.AddListener([self] {
    if (self) self->Refresh();
  });
}

}  // namespace Nerak::Toolkit::Localization
