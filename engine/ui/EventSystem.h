// The interface's event system: each frame (before Update) the platform's touches - the same
// fingers the game reads - become pointer events on the interface elements under them. A
// ray-cast lists every element of every canvas under a screen point, front to back (canvases in
// drawing order, then hierarchy order inside one), honouring ray-cast targets, widget groups
// that stop ray-casts, masks and custom hit tests. Each event goes to the components that handle
// it on the first object, from the hit one upwards, that has any.
//
// Press and release: down goes to the pressed object; up goes back to it; click only when the
// release is over the object that was pressed (a finger that slides off a button and lifts
// elsewhere does not click it) and no drag has taken over. A drag starts once the finger moves
// beyond the drag threshold, and then the press is cancelled (a list scrolls instead of its row
// being clicked). Enter and exit follow the finger while it is down.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Canvas;
class Graphic;
class EventSystem;
class UiSystem;

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  int depth = 0;         // place in its canvas's drawing order (higher is in front)
  int sortingOrder = 0;  // its canvas's
  Vector2 screenPosition{0.f};
  bool isValid() const { return gameObject != nullptr; }
};

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* es = nullptr) : eventSystem(es) {}
  EventSystem* eventSystem;
  bool used = false;
  void Use() { used = true; }
};

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  int pointerId = 0;
  Vector2 position{0.f};
  Vector2 delta{0.f};
  Vector2 pressPosition{0.f};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = 0;  // unscaled
  // Objects across frames, as handles.
  GameObject* pointerEnter() const { return pointerEnter_.get(); }
  GameObject* pointerPress() const { return pointerPress_.get(); }
  GameObject* rawPointerPress() const { return rawPointerPress_.get(); }
  GameObject* pointerDrag() const { return pointerDrag_.get(); }
  GameObject* lastPress() const { return lastPress_.get(); }
  const std::vector<Ref<GameObject>>& hovered() const { return hovered_; }
  bool IsPointerMoving() const { return delta.x != 0.f || delta.y != 0.f; }

 private:
  friend class EventSystem;
  Ref<GameObject> pointerEnter_, pointerPress_, rawPointerPress_, pointerDrag_, lastPress_;
  std::vector<Ref<GameObject>> hovered_;
  bool active_ = false;
  bool seen_ = false;
};

// What components implement to receive events.
class IPointerEnterHandler { public: virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class IPointerExitHandler { public: virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class IPointerDownHandler { public: virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class IPointerUpHandler { public: virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class IPointerClickHandler { public: virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class IInitializePotentialDragHandler { public: virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
class IBeginDragHandler { public: virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class IDragHandler { public: virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class IEndDragHandler { public: virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class IDropHandler { public: virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData&) = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData&) = 0; };
// Called every frame on the selected object (a focused input field reads typed text here).
class IUpdateSelectedHandler { public: virtual ~IUpdateSelectedHandler() = default; virtual void OnUpdateSelected(BaseEventData&) = 0; };

namespace ExecuteEvents {

// Calls `fn` on every active and enabled component of `target` that implements H; true when
// there was one.
template <class H, class D>
bool Execute(GameObject* target, D& data, void (H::*fn)(D&)) {
  if (!target || !target->activeInHierarchy()) return false;
  bool any = false;
  Ref<GameObject> keep(target);
  const auto& comps = target->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (H* h = ComponentCast<H>(c)) {
      (h->*fn)(data);
      any = true;
      if (!keep) break;  // the handler destroyed the object
    }
  }
  return any;
}

template <class H>
bool CanHandle(const GameObject* go) {
  if (!go->activeInHierarchy()) return false;
  for (auto& c : go->components())
    if (c->isActiveAndEnabled() && ComponentCast<H>(c.get())) return true;
  return false;
}

// The first object from `root` upwards with a component implementing H.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
  for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
    if (CanHandle<H>(&t->gameObject())) return &t->gameObject();
  return nullptr;
}

// Sends the event to the first object upwards that handles it; that object, or null.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*fn)(D&)) {
  GameObject* h = GetEventHandler<H>(root);
  if (h) Execute(h, data, fn);
  return h;
}

}  // namespace ExecuteEvents

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui);
  // The event system of the current world, made on first use.
  static EventSystem& current();

  // Pixels a finger moves before a drag starts, on a 540-pixel-wide screen; scaled with the
  // screen's shorter side.
  float pixelDragThreshold = 10.f;
  // Longest gap between two presses counted as one series (clickCount), unscaled seconds.
  float multiClickTime = 0.3f;

  // Every interface element under a screen point, front to back (layout brought up to date first).
  void RaycastAll(Vector2 screenPosition, std::vector<RaycastResult>& hits);
  // The front element under a point; an invalid result when there is none.
  RaycastResult RaycastFirst(Vector2 screenPosition);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void SetSelectedGameObject(GameObject* go);
  // A finger (any, or the one with this id) is over an interface element.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer of a finger that is down, or null.
  const PointerEventData* pointer(int pointerId) const;
  float DragThresholdPixels() const;

  // One frame of pointer events from the world's input, the layout brought up to date first (the
  // world calls it).
  void Process();

 private:
  // `laidOut`: the layout was brought up to date just before and nothing has run since.
  void Raycast(Vector2 screenPosition, std::vector<RaycastResult>& hits, bool laidOut);
  PointerEventData& Pointer(int id, bool& created);
  void ProcessPress(PointerEventData& p, bool pressed, bool released, bool cancelled);
  void ProcessMove(PointerEventData& p);
  void ProcessDrag(PointerEventData& p);
  void EnterExit(PointerEventData& p, GameObject* newEnter);
  void DeselectIfSelectionChanged(GameObject* over, BaseEventData& data);
  UiSystem& ui_;
  std::vector<PointerEventData> pointers_;
  std::vector<RaycastResult> hits_;
  std::vector<Ref<GameObject>> scratch_;
  Ref<GameObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
