// The interface of one world: its canvases in drawing order, the elements whose layout must be
// recomputed, the layout groups to rebuild, and the event system. Reached with UiSystem::Of(world);
// made on first use and called by the world before each frame's Update (pointer events) and by
// the renderer (geometry).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Platform.h"

namespace engine {

class World;
class Canvas;
class RectTransform;
class SafeAreaFitter;
class LandscapeLayout;
class EventSystem;
struct UiDrawList;
struct CanvasMove;

class UiSystem {
 public:
  UiSystem();
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem& Of(World& world);
  World& world() const { return *world_; }
  EventSystem& events() { return *events_; }

  // ---- canvases ----
  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  // The canvases that draw (roots, and nested ones that keep their own order), back to front;
  // their element lists up to date.
  const std::vector<Canvas*>& DrawOrder();
  // The same order, the layout left as it is (just brought up to date, nothing run since).
  const std::vector<Canvas*>& SortedCanvases();
  // Something below a canvas was enabled, disabled or moved: its element lists are rebuilt.
  // Null: every canvas.
  void ContentChanged(Canvas* c);
  // No change of the hierarchy at or below a canvas waits for the next layout to look at it.
  bool movesSettled() const;

  // ---- layout ----
  void QueueLayout(RectTransform* rt);
  // A layout group or size fitter at or above `rt` must rebuild.
  void QueueLayoutRebuild(RectTransform* rt);
  void AddSafeArea(SafeAreaFitter* f);
  void RemoveSafeArea(SafeAreaFitter* f);
  void AddLandscapeLayout(LandscapeLayout* l);
  void RemoveLandscapeLayout(LandscapeLayout* l);
  // Brings every canvas and rectangle up to date (screen size, safe area, queued changes, layout
  // groups). Cheap when nothing changed.
  void UpdateLayout();
  bool inLayout() const { return inLayout_; }
  // Lays out the rectangles queued so far (layout rebuilds between their steps).
  void FlushRects() { ProcessQueue(); }
  // Rectangles recomputed by layout passes so far (a test and benchmark figure).
  uint64_t recomputeCount() const { return recomputes_; }
  void CountRecompute() { ++recomputes_; }

  // ---- drawing ----
  // Builds this frame's geometry of every canvas (layout first).
  void BuildDrawList(UiDrawList& out);

 private:
  friend class EventSystem;
  void Attach(World& w);
  void Update(RectTransform* rt);
  void UpdateChildren(RectTransform* rt);
  void ProcessQueue();
  void CheckParents();
  void CheckMoves();
  void SortCanvases();
  void RefreshRoots();
  bool Settled() const;

  World* world_ = nullptr;
  std::unique_ptr<EventSystem> events_;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> drawOrder_;
  bool orderDirty_ = true;
  // Which canvases are roots: it changes only when a canvas comes or goes or the hierarchy at or
  // below a canvas changes, so it is worked out again only then.
  std::vector<Canvas*> roots_;
  std::vector<char> isRoot_;  // beside canvases_
  bool rootsDirty_ = true;
  uint64_t rootsHierarchy_ = ~0ull;
  std::vector<Ref<RectTransform>> queue_;
  std::vector<Ref<RectTransform>> rebuild_;
  std::vector<Ref<RectTransform>> rebuildWork_;
  std::vector<SafeAreaFitter*> safeAreas_;
  std::vector<LandscapeLayout*> landscapeLayouts_;
  uint64_t seenHierarchy_ = ~0ull;
  uint64_t laidOutDepartures_ = ~0ull;  // the world's departures as of the last layout
  std::vector<CanvasMove> moves_;
  int screenW_ = -1, screenH_ = -1;
  ScreenInsets insets_;
  bool inLayout_ = false;
  uint64_t recomputes_ = 0;
  struct Batcher;
  std::unique_ptr<Batcher> batcher_;
};

}  // namespace engine
