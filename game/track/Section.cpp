// Route of a placed section.
#include "game/track/Section.h"

#include "engine/Serialize.h"
#include "engine/World.h"

// Reads the markers under pathParent as world positions, smooths them into pathToEnd and keeps the
// last marker as endLevel. Moving the section afterwards leaves pathToEnd at the old place until
// UpdatePath runs again.
void Section::Setup(const CoreDef&) { UpdatePath(); }

void Section::UpdatePath() {
  engine::Transform* root = pathParent.get();
  if (!root)
    throw engine::AuthoringError("section " + gameObject().name + " has no pathParent; set the root of its route markers");
  std::vector<engine::Transform*> markers = root->gameObject().GetComponentsInChildren<engine::Transform>();
  if (markers.empty()) markers.push_back(root);  // an inactive root still marks its own position
  std::vector<engine::Vector3> points;
  points.reserve(markers.size());
  for (engine::Transform* m : markers) points.push_back(m->position());
  pathToEnd = Chaikin::Open(points, chaikin);
  endLevel = markers.back();
}

void Section::Test() { TestSection(this, 1); }

void Section::TestSection(Section* s, int32_t count) {
  auto& hook = engine::CurrentWorld().Service<SectionTestHook>();
  if (!hook.restartWithForcedLevel) return;
  // A count of 3 lists the same section three times; 0 or less gives an empty list, which is still
  // passed to the hook.
  std::vector<Section*> forced(count > 0 ? static_cast<size_t>(count) : 0, s);
  hook.restartWithForcedLevel(forced);
}

ENGINE_COMPONENT(Section);
