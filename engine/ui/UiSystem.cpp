// The per-world interface system: canvases, the layout queue and the frame's pointer events.
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LandscapeLayout.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/UiBatcher.h"

namespace engine {

UiSystem::UiSystem() : events_(std::make_unique<EventSystem>(*this)), batcher_(std::make_unique<Batcher>()) {}
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(World& w) {
  UiSystem& s = w.Service<UiSystem>();
  if (!s.world_) s.Attach(w);
  return s;
}

void UiSystem::Attach(World& w) {
  world_ = &w;
  w.preUpdate.AddListener([this] {
    if (canvases_.empty()) return;
    events_->Process();  // lays out first
  });
}

// ---------------------------------------------------------------- canvases

void UiSystem::AddCanvas(Canvas* c) {
  if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
  orderDirty_ = true;
  rootsDirty_ = true;
  seenHierarchy_ = ~0ull;  // canvases above or below it change their contents
}

void UiSystem::RemoveCanvas(Canvas* c) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
  drawOrder_.erase(std::remove(drawOrder_.begin(), drawOrder_.end(), c), drawOrder_.end());
  orderDirty_ = true;
  rootsDirty_ = true;
  seenHierarchy_ = ~0ull;
}

void UiSystem::ContentChanged(Canvas* c) {
  if (c) {
    c->MarkContentDirty();
    return;
  }
  for (Canvas* x : canvases_) x->MarkContentDirty();
}

void UiSystem::RefreshRoots() {
  const uint64_t version = world_->canvasHierarchyVersion();
  if (!rootsDirty_ && version == rootsHierarchy_) return;
  rootsDirty_ = false;
  rootsHierarchy_ = version;
  roots_.clear();
  isRoot_.resize(canvases_.size());
  for (size_t i = 0; i < canvases_.size(); ++i) {
    isRoot_[i] = canvases_[i]->isRootCanvas();
    canvases_[i]->SetIsRoot(isRoot_[i]);
    if (isRoot_[i]) roots_.push_back(canvases_[i]);
  }
}

bool UiSystem::movesSettled() const { return world_ && world_->canvasHierarchyVersion() == seenHierarchy_; }

void UiSystem::SortCanvases() {
  RefreshRoots();
  drawOrder_.clear();
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    if (c->isActiveAndEnabled() && (isRoot_[i] || c->overrideSorting)) drawOrder_.push_back(c);
  }
  // by sorting order; equal orders keep the order the canvases came to life in (insertion sort:
  // stable, and no temporary buffer)
  for (size_t i = 1; i < drawOrder_.size(); ++i) {
    Canvas* c = drawOrder_[i];
    size_t j = i;
    while (j > 0 && drawOrder_[j - 1]->sortingOrder > c->sortingOrder) {
      drawOrder_[j] = drawOrder_[j - 1];
      --j;
    }
    drawOrder_[j] = c;
  }
}

const std::vector<Canvas*>& UiSystem::DrawOrder() {
  UpdateLayout();
  return SortedCanvases();
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() {
  SortCanvases();  // sorting orders are plain fields: checked every time (a handful of canvases)
  return drawOrder_;
}

// ---------------------------------------------------------------- layout

void UiSystem::QueueLayout(RectTransform* rt) { queue_.emplace_back(rt); }

void UiSystem::QueueLayoutRebuild(RectTransform* rt) {
  if (!rt || !rt->gameObject().isLive()) return;
  // the topmost of a chain of layout groups: a group's size can depend on its children's
  RectTransform* root = rt;
  for (RectTransform* p = root->parentRect(); p && HasLayoutGroup(p->gameObject()); p = p->parentRect()) root = p;
  if (root == rt && !HasLayoutController(rt->gameObject())) return;
  for (auto& r : rebuild_)
    if (r.get() == root) return;
  rebuild_.emplace_back(root);
}

void UiSystem::AddSafeArea(SafeAreaFitter* f) {
  if (std::find(safeAreas_.begin(), safeAreas_.end(), f) == safeAreas_.end()) safeAreas_.push_back(f);
}

void UiSystem::RemoveSafeArea(SafeAreaFitter* f) {
  safeAreas_.erase(std::remove(safeAreas_.begin(), safeAreas_.end(), f), safeAreas_.end());
}

void UiSystem::AddLandscapeLayout(LandscapeLayout* l) {
  if (std::find(landscapeLayouts_.begin(), landscapeLayouts_.end(), l) == landscapeLayouts_.end())
    landscapeLayouts_.push_back(l);
}

void UiSystem::RemoveLandscapeLayout(LandscapeLayout* l) {
  landscapeLayouts_.erase(std::remove(landscapeLayouts_.begin(), landscapeLayouts_.end(), l), landscapeLayouts_.end());
}

void UiSystem::Update(RectTransform* rt) {
  RectTransform* p = rt->parentRect();
  if (p && p->dirty() && p->gameObject().activeInHierarchy()) Update(p);
  if (!rt->dirty()) return;  // done by the parent's pass
  if (!rt->Recompute(p, this)) return;
  if (rt->layoutControllers > 0) QueueLayoutRebuild(rt);  // its groups place for the new size
  UpdateChildren(rt);
}

// A new rectangle: the children's depend on it.
void UiSystem::UpdateChildren(RectTransform* rt) {
  for (Transform* c : rt->transform().children()) {
    GameObject& cg = c->gameObject();
    RectTransform* crt = RectTransform::Of(cg);
    if (!crt) continue;
    if (!cg.activeInHierarchy()) {
      crt->MarkDirty();  // laid out when it comes back
      continue;
    }
    if (!crt->Recompute(rt, this)) continue;
    if (crt->layoutControllers > 0) QueueLayoutRebuild(crt);
    UpdateChildren(crt);
  }
}

void UiSystem::ProcessQueue() {
  // handled in queue order; a parent found dirty is handled before its child
  for (size_t i = 0; i < queue_.size(); ++i) {
    RectTransform* rt = queue_[i].get();
    if (rt && rt->dirty() && rt->gameObject().isLive()) Update(rt);
  }
  queue_.clear();
}

namespace {
void CheckTree(GameObject& go, UiSystem& ui) {
  if (!go.activeInHierarchy()) return;
  if (RectTransform* rt = RectTransform::Of(go)) {
    if (rt->parentChanged()) {
      rt->MarkDirty();
      if (RectTransform* p = rt->parentRect()) ui.QueueLayoutRebuild(p);
    }
    if (HasLayoutGroup(go)) ui.QueueLayoutRebuild(rt);  // children may have been reordered
  }
  for (Transform* c : go.transform().children()) CheckTree(c->gameObject(), ui);
}
}  // namespace

void UiSystem::CheckParents() {
  for (Canvas* c : canvases_) {
    c->MarkContentDirty();
    if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) CheckTree(c->gameObject(), *this);
  }
  orderDirty_ = true;
}

namespace {
// The canvases at or above an object: their element lists hold its graphics.
void MarkCanvasesAbove(Transform* t) {
  for (; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c->type().roles & kRoleCanvas) static_cast<Canvas*>(c.get())->MarkContentDirty();
}

// Whether the full check would walk this object: it is live at or below an enabled canvas
// (the topmost such one, all above being active, is a root canvas the interface knows).
bool UnderRootCanvas(Transform* t) {
  if (!t || !t->gameObject().activeInHierarchy()) return false;
  for (; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if ((c->type().roles & kRoleCanvas) && c->enabled()) return true;
  return false;
}

// The canvases at or above the place `moved` left: their element lists may hold its graphics.
// While no object has left the world since the last layout every pointer in a list is live, and
// only a list holding something of the subtree is rebuilt; else every such list is.
void ForgetMoved(Transform* left, const Transform& moved, bool listsLive) {
  for (; left; left = left->parent())
    for (const auto& c : left->gameObject().components())
      if (c->type().roles & kRoleCanvas) {
        auto* canvas = static_cast<Canvas*>(c.get());
        if (listsLive)
          canvas->SubtreeLeft(moved);
        else
          canvas->MarkContentDirty();
      }
}
}  // namespace

// What CheckParents finds, for the moved objects only: each one's subtree, and the layout
// groups of the parents it left and joined (the other groups' children did not change).
void UiSystem::CheckMoves() {
  const bool listsLive = world_->departuresVersion() == laidOutDepartures_;
  for (const CanvasMove& m : moves_) {
    auto* moved = static_cast<Transform*>(m.moved.GetObject());
    auto* left = static_cast<Transform*>(m.oldParent.GetObject());
    if (!moved || (m.hadParent && !left)) {  // gone since: where it was is not known any more
      CheckParents();
      break;
    }
    ForgetMoved(left, *moved, listsLive);
    // an object that is switched off brings no graphics to its new place, and takes no room there
    if (moved->gameObject().activeInHierarchy()) MarkCanvasesAbove(moved);
    if (UnderRootCanvas(left) && HasLayoutGroup(left->gameObject()))
      if (RectTransform* rt = RectTransform::Of(left->gameObject())) QueueLayoutRebuild(rt);
    if (UnderRootCanvas(moved)) {
      Transform* joined = moved->parent();
      if (joined && joined != left && HasLayoutGroup(joined->gameObject()))
        if (RectTransform* rt = RectTransform::Of(joined->gameObject())) QueueLayoutRebuild(rt);
      CheckTree(moved->gameObject(), *this);
    }
  }
  moves_.clear();
  orderDirty_ = true;
}

// Whether a layout pass would do nothing: the screen, the hierarchy at or below the canvases,
// the set of objects and every root's scaler are as the last pass left them, and nothing is
// queued. Most checks (an animator reading a position every frame) find this.
bool UiSystem::Settled() const {
  const Input& in = world_->input();
  if (in.screenWidth != screenW_ || in.screenHeight != screenH_ || !queue_.empty() || !rebuild_.empty())
    return false;
  const uint64_t hierarchy = world_->canvasHierarchyVersion();
  if (hierarchy != seenHierarchy_ || rootsDirty_ || hierarchy != rootsHierarchy_ ||
      world_->departuresVersion() != laidOutDepartures_ || !(world_->platform().SafeAreaInsets() == insets_))
    return false;
  for (Canvas* c : roots_)
    if (!c->RootSettled(screenW_, screenH_)) return false;
  return true;
}

void UiSystem::UpdateLayout() {
  if (inLayout_ || !world_ || Settled()) return;
  inLayout_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{inLayout_};
  const Input& in = world_->input();
  ScreenInsets insets = world_->platform().SafeAreaInsets();
  bool screenChanged = in.screenWidth != screenW_ || in.screenHeight != screenH_ || !(insets == insets_);
  screenW_ = in.screenWidth;
  screenH_ = in.screenHeight;
  insets_ = insets;
  if (world_->canvasHierarchyVersion() != seenHierarchy_) {
    const bool all = seenHierarchy_ == ~0ull;  // a canvas came or went
    seenHierarchy_ = world_->canvasHierarchyVersion();
    if (!world_->TakeCanvasMoves(moves_) || all)
      CheckParents();
    else
      CheckMoves();
  }
  laidOutDepartures_ = world_->departuresVersion();  // every move so far is accounted for
  RefreshRoots();
  for (Canvas* c : roots_)
    if (c->isActiveAndEnabled()) c->UpdateRoot(screenW_, screenH_);
  if (screenChanged) {
    for (SafeAreaFitter* f : safeAreas_) f->Apply();
    for (LandscapeLayout* l : landscapeLayouts_) l->Apply();
  }
  if (!queue_.empty()) ProcessQueue();
  // layout groups and size fitters set their children's rectangles, then those lay out (a group
  // whose size depends on a nested group's can take another round)
  for (int round = 0; round < 4 && !rebuild_.empty(); ++round) {
    rebuildWork_.swap(rebuild_);
    for (auto& r : rebuildWork_)
      if (RectTransform* rt = r.get(); rt && rt->gameObject().isLive()) RebuildLayout(*rt, *this);
    rebuildWork_.clear();
    ProcessQueue();
  }
}

void UiSystem::BuildDrawList(UiDrawList& out) {
  const std::vector<Canvas*>& order = DrawOrder();
  batcher_->Build(order, out, screenW_, screenH_);
}

}  // namespace engine
