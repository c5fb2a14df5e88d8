// Finding and pressing the screens' controls.
#include "game/bot/ScreenFinger.h"

#include "engine/ScriptedFinger.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "toolkit/monetisation/MetaVantu.h"

namespace bot {

namespace {
// Names are compared from the last one backwards, climbing one parent per slash: for
// "Retry/RetryButton" the object itself must be named RetryButton and its parent Retry. Each name
// must match whole, and an empty path fits every object.
bool PathEndsWith(const engine::GameObject& go, std::string_view path) {
  const engine::Transform* t = &go.transform();
  while (!path.empty()) {
    // The path still has names left but the climb has passed the root.
    if (!t) return false;
    const size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (t->gameObject().name != last) return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
    t = t->parent();
  }
  return true;
}

// Depth first, an object before its children, so the first match in hierarchy order wins. An
// inactive object ends the search of its whole branch.
engine::GameObject* FindBelow(engine::GameObject& go, std::string_view path) {
  if (!go.activeInHierarchy()) return nullptr;
  if (PathEndsWith(go, path)) return &go;
  for (engine::Transform* child : go.transform().children())
    if (engine::GameObject* found = FindBelow(child->gameObject(), path)) return found;
  return nullptr;
}

// The ray may hit a child of the control, so the climb from the hit object counts any descendant
// as the control itself. A null hit is within nothing.
bool IsWithin(const engine::GameObject* hit, const engine::GameObject& control) {
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == &control) return true;
  return false;
}
}  // namespace

engine::GameObject* ScreenFinger::Find(std::string_view path) const {
  for (engine::GameObject* root : world_.roots())
    if (engine::GameObject* found = FindBelow(*root, path)) return found;
  return nullptr;
}

std::optional<engine::Vector2> ScreenFinger::PointOn(const engine::GameObject& control,
                                                     std::optional<engine::Vector2> preferred) const {
  if (!control.activeInHierarchy()) return std::nullopt;
  // Only a Selectable can refuse here; a control without one goes on to the ray-cast.
  if (const auto* s = control.GetComponent<engine::Selectable>(); s && !s->IsInteractable()) return std::nullopt;
  engine::World::Scope scope(world_);
  auto reaches = [&](engine::Vector2 p) {
    return IsWithin(engine::EventSystem::current().RaycastFirst(p).gameObject, control);
  };
  // Tried before the RectTransform is needed, so a control without one can still be reached at the
  // preferred point.
  if (preferred && reaches(*preferred)) return preferred;
  const auto* rt = control.GetComponent<engine::RectTransform>();
  if (!rt) return std::nullopt;
  const engine::Vector2 centre = rt->ScreenBounds().center();
  if (reaches(centre)) return centre;
  return std::nullopt;
}

bool ScreenFinger::CanPress(std::string_view path) const {
  const engine::GameObject* go = Find(path);
  return go && PointOn(*go).has_value();
}

bool ScreenFinger::Tap(std::string_view path) {
  const engine::GameObject* go = Find(path);
  // The point is settled before the finger moves, so a failed tap runs no frame.
  std::optional<engine::Vector2> at = go ? PointOn(*go) : std::nullopt;
  if (!at) return false;
  finger_.TouchDown(*at);
  // This frame must run between down and up, or no frame would see the finger held.
  world_.Step();
  finger_.TouchUp();
  world_.Step();
  return true;
}

bool UseFakeAds(engine::World& world) {
  engine::World::Scope scope(world);
  Nerak::MetaVantu* bridge = world.FindFirst<Nerak::MetaVantu>(true);
  if (!bridge) return false;
  // The bridge is switched directly, so the toggles below only have to show it and their listeners
  // are not called.
  bridge->SetFakeAds(true);
  // the debug panel's switch says so (its object may be hidden: looked for among inactive ones too)
  for (engine::Toggle* t : world.FindAll<engine::Toggle>(true))
    if (t->gameObject().name == "FakeAds") t->SetIsOnWithoutNotify(true);
  return true;
}

}  // namespace bot
