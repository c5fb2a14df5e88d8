// The delayed recursive spawn and the registration of the transform spawner.
#include "toolkit/services/TemplateSpawner.h"

#include "engine/Serialize.h"

namespace Nerak::Toolkit {

// Walks the spawners below an object as a coroutine: it spawns on the object itself at once, then
// waits and recurses into each spawner found. Handles are resolved again after the wait, so one
// destroyed meanwhile is skipped.
engine::Routine RecursiveSpawnWithDelayWalk(engine::Ref<engine::Component> self, float delay) {
  engine::Component* me = self.get();
  if (!me) co_return;
  // Kept as a number because `me` may be gone after a wait.
  const int32_t selfId = me->GetInstanceID();
  engine::GameObject& go = me->gameObject();
  if (auto* own = go.GetComponent<TemplateSpawner>()) own->Spawn();
  // taken once, now
  std::vector<TemplateSpawner*> found = go.GetComponentsInChildren<TemplateSpawner>();
  std::vector<std::pair<int32_t, engine::Ref<TemplateSpawner>>> list;
  list.reserve(found.size());
  for (TemplateSpawner* s : found) list.emplace_back(s->GetInstanceID(), s);
  for (auto& [id, handle] : list) {
    if (id == selfId) continue;
    co_await engine::WaitSeconds{delay};
    TemplateSpawner* s = handle.get();
    if (!s) continue;
    co_await RecursiveSpawnWithDelayWalk(engine::Ref<engine::Component>(s), delay);
  }
}

ENGINE_COMPONENT(TemplateSpawner);

}  // namespace Nerak::Toolkit
