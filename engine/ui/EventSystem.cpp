// Pointer events from touches: ray-casts over the canvases, press, release, click, enter, exit
// and drag, and the selected object.
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Turns the frame's touches into interface events. Process brings the layout up to date, gives
// each finger a record in pointers_, ray-casts under it, then runs press handling, followed by
// move and drag while the finger stays down. Releasing a finger frees its record for reuse.
// Handlers run in the middle of these steps and may destroy objects, so the enter, press and drag
// targets are kept as handles and looked up again after events are sent.
EventSystem::EventSystem(UiSystem& ui) : ui_(ui) {}

EventSystem& EventSystem::current() { return UiSystem::Of(CurrentWorld()).events(); }

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& hits) { Raycast(p, hits, false); }

void EventSystem::Raycast(Vector2 p, std::vector<RaycastResult>& hits, bool laidOut) {
  hits.clear();
  const std::vector<Canvas*>& order = laidOut ? ui_.SortedCanvases() : ui_.DrawOrder();
  // Read after the canvases are fetched, because fetching them may lay rectangles out again and
  // the cached hit tests compare themselves with this count.
  uint64_t stamp = ui_.recomputeCount();
  // Both lists ascend from back to front, so both loops run backwards to put the front element
  // first in `hits`. Testing before the decrement keeps the unsigned index from wrapping on an
  // empty list.
  for (size_t ci = order.size(); ci-- > 0;) {
    Canvas* canvas = order[ci];
    const auto& elements = canvas->elements();
    const std::vector<uint32_t>& touchable = canvas->touchable();  // most graphics take no touches
    for (size_t k = touchable.size(); k-- > 0;) {
      const size_t i = touchable[k];
      Graphic* g = elements[i].graphic;
      if (!canvas->HitsRectangle(i, p, stamp) || !g->Raycast(p)) continue;
      RaycastResult r;
      r.gameObject = &g->gameObject();
      r.graphic = g;
      r.canvas = canvas;
      // Depth is the index in the canvas's full element list, not in the touchable one: with
      // touchable {2, 5} the front hit has depth 5.
      r.depth = static_cast<int>(i);
      r.sortingOrder = canvas->sortingOrder;
      r.screenPosition = p;
      hits.push_back(r);
    }
  }
}

RaycastResult EventSystem::RaycastFirst(Vector2 p) {
  RaycastAll(p, hits_);
  return hits_.empty() ? RaycastResult{} : hits_.front();
}

// The old object is told while it is still the selected one, and the new one is already current
// when OnSelect runs. Calls made from inside those handlers are dropped by selecting_, which
// prevents endless recursion. Null just clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (selecting_) return;  // a select or deselect handler asked for another change
  if (go == selected_.get()) return;
  selecting_ = true;
  BaseEventData data(this);
  if (GameObject* old = selected_.get()) ExecuteEvents::Execute<IDeselectHandler>(old, data, &IDeselectHandler::OnDeselect);
  selected_ = go;
  if (go) ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int id) const {
  for (const PointerEventData& p : pointers_)
    if (p.active_ && (id < 0 || p.pointerId == id) && p.pointerEnter()) return true;
  return false;
}

// The result points into pointers_, which can move when another finger lands, so callers should
// not keep it across frames.
const PointerEventData* EventSystem::pointer(int id) const {
  for (const PointerEventData& p : pointers_)
    if (p.active_ && p.pointerId == id) return &p;
  return nullptr;
}

float EventSystem::DragThresholdPixels() const {
  const Input& in = ui_.world().input();
  float shortSide = static_cast<float>(std::min(in.screenWidth, in.screenHeight));
  // With the default of 10, a 1080 by 1920 screen gives 10 * 1080 / 540 = 20 pixels. A
  // 480-pixel-wide screen stays at 10, since the factor never drops below 1.
  return pixelDragThreshold * std::max(1.f, shortSide / 540.f);
}

PointerEventData& EventSystem::Pointer(int id, bool& created) {
  created = false;
  for (PointerEventData& p : pointers_)
    if (p.active_ && p.pointerId == id) return p;
  for (PointerEventData& p : pointers_)
    if (!p.active_) {
      // Starting from a blank record keeps the press, drag and hover state of the finger that used
      // this slot before from reaching the new one.
      p = PointerEventData(this);
      p.pointerId = id;
      p.active_ = true;
      created = true;
      return p;
    }
  pointers_.emplace_back(this);
  pointers_.back().pointerId = id;
  pointers_.back().active_ = true;
  created = true;
  return pointers_.back();
}

void EventSystem::Process() {
  World& w = ui_.world();
  const Input& in = w.input();
  ui_.UpdateLayout();
  // a second layout pass before the first ray-cast would find nothing to do, unless this one
  // left work behind (a chain of layout groups deeper than its rounds)
  bool laidOut = ui_.queue_.empty() && ui_.rebuild_.empty();
  // Marks are cleared here and set again for each touch in the input; a record that is active but
  // still unmarked after the loop belongs to a vanished finger.
  for (PointerEventData& p : pointers_) p.seen_ = false;
  for (const Touch& t : in.touches) {
    bool created = false;
    PointerEventData& p = Pointer(t.fingerId, created);
    p.seen_ = true;
    p.delta = created ? Vector2(0.f) : t.position - p.position;
    p.position = t.position;
    p.used = false;
    Raycast(t.position, hits_, laidOut);
    laidOut = false;  // handlers run from here on
    // Copied out before any handler runs, since a handler that calls RaycastFirst refills hits_.
    p.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    // a finger already down when the interface began watching presses nothing
    bool pressed = t.phase == TouchPhase::Began;
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    ProcessPress(p, pressed, released, t.phase == TouchPhase::Canceled);
    if (!released) {
      ProcessMove(p);
      ProcessDrag(p);
    } else {
      p.active_ = false;
    }
  }
  // fingers that vanished without an end: released without a click
  for (size_t i = 0; i < pointers_.size(); ++i)
    if (pointers_[i].active_ && !pointers_[i].seen_) {
      // With no object under the finger and the cancelled flag set, the press still gets its up
      // event and a running drag its end, but neither click nor drop is sent.
      pointers_[i].pointerCurrentRaycast = RaycastResult{};
      ProcessPress(pointers_[i], false, true, true);
      pointers_[i].active_ = false;
    }
  if (GameObject* sel = selected_.get()) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data, &IUpdateSelectedHandler::OnUpdateSelected);
  }
}

void EventSystem::DeselectIfSelectionChanged(GameObject* over, BaseEventData& data) {
  // Compares the nearest select handler above the press, not the pressed object itself, so
  // pressing a label inside the selected field keeps the field selected. This clears a selection
  // but does not make a new one.
  GameObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr);
  (void)data;
}

void EventSystem::ProcessPress(PointerEventData& p, bool pressed, bool released, bool cancelled) {
  GameObject* over = p.pointerCurrentRaycast.gameObject;
  double now = ui_.world().time().unscaledTime;
  if (pressed) {
    p.eligibleForClick = true;
    // A zero delta makes ProcessDrag return early in the frame of the press.
    p.delta = Vector2(0.f);
    p.dragging = false;
    p.useDragThreshold = true;
    p.pressPosition = p.position;
    p.pointerPressRaycast = p.pointerCurrentRaycast;
    DeselectIfSelectionChanged(over, p);
    if (p.pointerEnter() != over) EnterExit(p, over);
    GameObject* pressedGo = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, p, &IPointerDownHandler::OnPointerDown);
    // An object that handles clicks but not presses still becomes the pressed object, so the
    // release can match it.
    if (!pressedGo) pressedGo = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (pressedGo && pressedGo == p.lastPress() && now - p.clickTime < multiClickTime)
      ++p.clickCount;
    else
      p.clickCount = 1;
    p.clickTime = now;
    p.pointerPress_ = pressedGo;
    p.rawPointerPress_ = over;
    p.lastPress_ = pressedGo;
    p.pointerDrag_ = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    // Sent before any movement, so the handler can still turn off useDragThreshold, which was set
    // to true above.
    if (GameObject* d = p.pointerDrag())
      ExecuteEvents::Execute<IInitializePotentialDragHandler>(d, p, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
  if (released) {
    if (GameObject* pr = p.pointerPress()) ExecuteEvents::Execute<IPointerUpHandler>(pr, p, &IPointerUpHandler::OnPointerUp);
    GameObject* upHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Looked up again because the up handler may have destroyed the object. A click needs the
    // nearest click handler under the release to be that same object; a drop is tried only when
    // there is no click.
    GameObject* pr = p.pointerPress();
    if (pr && pr == upHandler && p.eligibleForClick && !cancelled) {
      ExecuteEvents::Execute<IPointerClickHandler>(pr, p, &IPointerClickHandler::OnPointerClick);
    } else if (p.pointerDrag() && p.dragging && !cancelled) {
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, p, &IDropHandler::OnDrop);
    }
    p.eligibleForClick = false;
    p.pointerPress_ = nullptr;
    p.rawPointerPress_ = nullptr;
    if (GameObject* d = p.pointerDrag(); d && p.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(d, p, &IEndDragHandler::OnEndDrag);
    p.dragging = false;
    p.pointerDrag_ = nullptr;
    // a finger that lifts leaves whatever it was over
    EnterExit(p, nullptr);
  }
}

void EventSystem::ProcessMove(PointerEventData& p) { EnterExit(p, p.pointerCurrentRaycast.gameObject); }

void EventSystem::ProcessDrag(PointerEventData& p) {
  GameObject* d = p.pointerDrag();
  if (!d || !p.IsPointerMoving()) return;
  if (!p.dragging) {
    Vector2 moved = p.position - p.pressPosition;
    float th = DragThresholdPixels();
    // Squared lengths avoid a root: with a threshold of 20, a move of (12, 16) gives 144 + 256 =
    // 400 and starts the drag. OnBeginDrag runs before `dragging` is set, and OnDrag follows in
    // the same call.
    if (!p.useDragThreshold || glm::dot(moved, moved) >= th * th) {
      ExecuteEvents::Execute<IBeginDragHandler>(d, p, &IBeginDragHandler::OnBeginDrag);
      p.dragging = true;
    }
  }
  if (!p.dragging) return;
  // the drag takes over from the press: no click when the finger lifts
  if (GameObject* pr = p.pointerPress(); pr && pr != p.pointerDrag()) {
    // Reached only when the press and drag targets differ; an object that takes both stays pressed
    // while it is dragged.
    ExecuteEvents::Execute<IPointerUpHandler>(pr, p, &IPointerUpHandler::OnPointerUp);
    p.eligibleForClick = false;
    p.pointerPress_ = nullptr;
    p.rawPointerPress_ = nullptr;
  }
  if (GameObject* dd = p.pointerDrag()) ExecuteEvents::Execute<IDragHandler>(dd, p, &IDragHandler::OnDrag);
}

void EventSystem::EnterExit(PointerEventData& p, GameObject* enter) {
  GameObject* old = p.pointerEnter();
  if (!enter || !old) {
    // leave everything hovered (it may be several objects up to a root)
    scratch_.assign(p.hovered_.begin(), p.hovered_.end());
    // Emptied before the exit events, which walk the copy. If the entered object was destroyed,
    // its surviving ancestors in this list still get their exit.
    p.hovered_.clear();
    for (auto& h : scratch_)
      if (GameObject* go = h.get()) ExecuteEvents::Execute<IPointerExitHandler>(go, p, &IPointerExitHandler::OnPointerExit);
    scratch_.clear();
    p.pointerEnter_ = nullptr;
    if (!enter) return;
    old = nullptr;
  }
  if (old == enter) return;
  // the nearest object above both stays entered
  const Transform* common = nullptr;
  if (old)
    for (const Transform* t = &enter->transform(); t && !common; t = t->parent())
      if (old->transform().IsChildOf(t)) common = t;
  if (old)
    for (Transform* t = &old->transform(); t && t != common; t = t->parent()) {
      GameObject* go = &t->gameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, p, &IPointerExitHandler::OnPointerExit);
      for (size_t i = 0; i < p.hovered_.size(); ++i)
        if (p.hovered_[i].get() == go) {
          p.hovered_.erase(p.hovered_.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
    }
  p.pointerEnter_ = enter;
  for (Transform* t = &enter->transform(); t && t != common; t = t->parent()) {
    GameObject* go = &t->gameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(go, p, &IPointerEnterHandler::OnPointerEnter);
    // Objects are listed whether or not they handle enter, so a later exit still reaches them.
    p.hovered_.emplace_back(go);
  }
}

}  // namespace engine
