// One running game: its objects, time, frame loop, trigger detection, input, platform services,
// global random generator and per-type singletons. There is no process-wide mutable state, so
// several worlds can run side by side on separate threads; World::Current() is the world of the
// calling thread (set while a world runs a frame, and by World::Scope).
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Time.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Content;
class TemplateLibrary;
class PhysicsScene;
class Camera;
struct RoutineRunner;
class AudioSystem;
struct ReadContext;

// An object that changed its place at or below a canvas (World::TakeCanvasMoves).
struct CanvasMove {
  RefBase moved;
  RefBase oldParent;
  bool hadParent = false;
};

class World {
 public:
  explicit World(std::unique_ptr<Platform> platform, std::shared_ptr<Content> content = nullptr,
                 int32_t randomSeed = 0);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  // Makes a world current on this thread for a scope (tests, set-up code).
  class Scope {
   public:
    explicit Scope(World& w);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    World* previous_;
    detail::CurrentTable previousTable_;
  };

  // ---- objects ----
  GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deep copy of an object hierarchy with all its components. References inside the original's
  // hierarchy point to the matching parts of the clone; references outside are kept.
  // The clone keeps the original's local position, rotation and scale under `parent`.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Same, placed at a world position and rotation.
  GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3& position,
                          const Quaternion& rotation);
  template <class T>
  T* Instantiate(const T& original, Transform* parent = nullptr);
  template <class T>
  T* Instantiate(const T& original, Transform* parent, const Vector3& position, const Quaternion& rotation);
  template <class T>
  T* MatchClone(const T& original, GameObject* clone);

  // An object outside the scene (nothing in it comes to life until it is placed in the scene).
  GameObject* CreateDetached(std::string name);
  // A copy outside the scene, without parent.
  GameObject* CloneDetached(const GameObject& original);
  // Builds an inert hierarchy from an object's JSON (content loaders).
  GameObject* BuildInert(const nlohmann::ordered_json& node, ReadContext& ctx);

  // Destruction of an object (with its subtree) or of one component: deferred to the end of the
  // frame while the world is playing, immediate otherwise.
  void Destroy(Object* object);
  void DestroyImmediate(Object* object);

  // Playing (true): the game runs. Not playing: the scene is being edited; destruction is immediate.
  bool playing() const { return playing_; }
  void SetPlaying(bool p) { playing_ = p; }

  // ---- frame loop ----
  // One frame: input, fixed steps with trigger contacts, Start and Update, timed routines,
  // LateUpdate and rendering, end-of-frame routines and deferred destruction.
  void Step();               // frame duration from the platform
  void Step(float unscaledDt);
  void RunFrames(int count);
  // Runs frames until `seconds` of unscaled time have passed.
  void RunSeconds(float seconds);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Platform& platform() { return *platform_; }
  template <class P> P& platformAs() { return static_cast<P&>(*platform_); }
  Random& random() { return random_; }
  Logger& logger() { return logger_; }
  Content& content();
  bool hasContent() const { return static_cast<bool>(content_); }
  std::shared_ptr<Content> sharedContent() const { return content_; }
  TemplateLibrary& templates();
  PhysicsScene& physics();
  AudioSystem& audio();

  // The registered singleton of type T in this world; null before one registers and once it is
  // destroyed (the registry holds handles).
  template <class T>
  T* Singleton() const {
    auto it = singletons_.find(std::type_index(typeid(T)));
    return it == singletons_.end() ? nullptr : Ref<T>::FromObject(it->second.GetObject());
  }
  template <class T>
  void SetSingleton(T* instance) {
    singletons_[std::type_index(typeid(T))] = RefBase(Ref<T>::AsObject(instance));
  }
  // Arbitrary per-world services owned by the world (the static state of the toolkit's classes).
  template <class T>
  T& Service() {
    // each service type is numbered the first time any world asks for it: the look-up in the
    // frame's hot paths is an index, not a hash of the type's name
    static const size_t id = NextServiceId();
    if (id >= services_.size()) services_.resize(id + 1);
    if (!services_[id]) {
      // made before it is stored: a constructor that asks for another service may grow the list
      std::shared_ptr<void> made(new T(), [](void* v) { delete static_cast<T*>(v); });
      services_[id] = std::move(made);
    }
    return *static_cast<T*>(services_[id].get());
  }

  // ---- scene queries (hierarchy order) ----
  const std::vector<GameObject*>& roots() const { return roots_; }
  template <class T> T* FindFirst(bool includeInactive = false) const;
  template <class T> std::vector<T*> FindAll(bool includeInactive = false) const;
  GameObject* FindObject(std::string_view path) const;  // "Root/Child/..."

  Camera* mainCamera() const { return mainCamera_; }
  void SetMainCamera(Camera* c) { mainCamera_ = c; }

  // ---- application events ----
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  Event<> onQuit;  // raised by Quit(), before the platform is asked to quit
  void Quit();

  // Called once per frame after LateUpdate (the window backend draws here).
  std::function<void(World&)> renderer;
  // Raised each frame after the fixed steps, before Start and Update: the interface turns the
  // frame's touches into pointer events here, so a click lands before the components update.
  Event<> preUpdate;
  // Bumped whenever an object changes parent or place among its siblings.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // Bumped when such a change can reach a canvas: the object leaves or joins a place at or below
  // one, or moves among siblings there (the interface's element lists and layout groups). Moves
  // of level objects leave it alone.
  uint64_t canvasHierarchyVersion() const { return canvasHierarchyVersion_; }
  // Those changes since the last call, in order: each moved object and the parent it left (its
  // parent still, after a move among siblings). False when they are not all known (too many
  // at once): then everything at or below a canvas may have changed.
  bool TakeCanvasMoves(std::vector<CanvasMove>& out);
  // Bumped with every hierarchy change, every object switched on or off (in the hierarchy) and
  // every body added or removed: caches of what is live below an object watch it.
  uint64_t liveTreeVersion() const { return bodyLinksVersion_; }
  // Bumped each time an object (a game object or a component) leaves the world: a pointer
  // resolved from a handle stays good while this has not moved.
  uint64_t departuresVersion() const { return departures_; }

  // Scene loading (content/scenes/*.json): builds everything, then brings it to life; a content
  // error throws AuthoringError naming the file and place and leaves nothing behind.
  std::vector<GameObject*> LoadScene(std::string_view path);

  // Live objects and components (for leak checks between levels).
  size_t liveObjectCount() const { return liveObjects_; }
  size_t routineCount() const { return routines_.size(); }

  // Everything below is the engine's own: the object model's classes (objects, transforms,
  // components, handles, the physics scene) call it, games and tools never do.
 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class PhysicsScene;
  friend class RefBase;

  // ---- handles ----
  // The live world a handle names (null once that world has ended).
  static World* FromHandle(uint32_t slot, uint32_t generation);
  void RegisterObject(Object* o);
  Object* ResolveSlot(uint32_t slot, uint32_t gen) const {
    return slot < slots_.size() && slots_[slot].gen == gen ? slots_[slot].obj : nullptr;
  }

  // ---- the hierarchy and the lifecycle ----
  void BringToLife(GameObject& root);       // object just placed in the scene
  void SettleActiveTree(GameObject& root);  // recompute active-in-hierarchy below, no callbacks
  void AddRoot(GameObject* go);
  void RemoveRoot(GameObject* go);
  void ActivationChanged(GameObject& go, bool nowActive);
  void ComponentEnabledChanged(Component& c);
  void HierarchyChanged(bool nearCanvas, Transform* moved, Transform* oldParent);

  // ---- physics ----
  void OnTransformMoved(Transform* t);
  void DispatchTrigger(GameObject& target, Collider& other);
  // Bumped whenever the body a collider belongs to may have changed: a parent, an activation, a
  // body added, removed, enabled or disabled (the physics scene's cached bodies).
  uint64_t bodyLinksVersion() const { return bodyLinksVersion_; }
  void BodyLinksChanged() { ++bodyLinksVersion_; }

  // ---- routines ----
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutines(Component* owner);
  void StopRoutine(Component* owner, RoutineId id);
  // Ends a routine that is not running: its error told, its owner's count lowered, its frames freed.
  static void EndRoutine(RoutineRunner& r);

  using Slot = ObjectSlot;
  void UnregisterObject(Object* o);
  void List(Component& c);
  void Unlist(Component& c);
  void Relist(Component& c);  // after its skipped hooks changed
  void Enable(Component& c);   // Awake if needed, OnEnable, lists
  void Disable(Component& c);  // OnDisable, lists, routines
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void DeleteTree(GameObject* go);
  void CompactLists();
  void RunFixedStep();
  void ResumeRoutines(int phase);
  GameObject* CloneTree(const GameObject& src);
  // Handle lists for walks that run callbacks, reused (and nested when callbacks walk again):
  // taken for a scope and given back when it ends, however it ends.
  struct ScratchList {
    explicit ScratchList(World& w) : world(w), list(w.TakeScratch()) {}
    ~ScratchList() { world.ReturnScratch(); }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;
    World& world;
    std::vector<RefBase>& list;
  };
  std::vector<RefBase>& TakeScratch();
  static void SettleChanged(GameObject& g, bool v, std::vector<RefBase>& changed);
  GameObject* NewGameObject();
  void ReturnScratch();
  GameObject* InstantiateAt(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation, bool detached = false);
  void StepWithInput(float unscaledDt);
  std::vector<GameObject*> FindAllObjects() const;

  std::unique_ptr<Platform> platform_;
  std::shared_ptr<Content> content_;
  std::unique_ptr<TemplateLibrary> templates_;
  std::unique_ptr<PhysicsScene> physics_;
  std::unique_ptr<AudioSystem> audio_;
  Logger logger_;
  Time time_;
  Input input_;
  Random random_;
  bool playing_ = true;
  bool inFrame_ = false;
  bool tearingDown_ = false;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  int32_t nextInstanceId_ = 1;
  size_t liveObjects_ = 0;

  std::vector<GameObject*> roots_;
  std::vector<Component*> lists_[4];  // start, update, fixed, late (null = removed)
  bool listsDirty_ = false;
  std::vector<RefBase> pendingDestroy_;
  // the clone being built: its components with their sources, and the source objects
  std::vector<std::pair<const Component*, Component*>> cloneComponents_;
  std::vector<const GameObject*> cloneSources_;
  std::vector<std::unique_ptr<std::vector<RefBase>>> scratch_;
  std::vector<std::unique_ptr<std::byte[]>> objectChunks_;  // storage of every object (below)
  std::vector<void*> objectBlocks_;                         // free object storage
  size_t scratchDepth_ = 0;
  std::vector<std::unique_ptr<RoutineRunner>> routines_;
  std::vector<std::unique_ptr<RoutineRunner>> freeRunners_;  // reused by the next starts
  unsigned long long nextRoutineId_ = 1;
  std::vector<Transform*> moved_;

  std::unordered_map<std::type_index, RefBase> singletons_;
  static size_t NextServiceId();
  std::vector<std::shared_ptr<void>> services_;  // by service number
  Camera* mainCamera_ = nullptr;
  uint64_t hierarchyVersion_ = 0;
  uint64_t canvasHierarchyVersion_ = 0;
  std::vector<CanvasMove> canvasMoves_;
  bool canvasMovesLost_ = false;
  uint64_t bodyLinksVersion_ = 1;
  uint64_t departures_ = 0;
  World* previousCurrent_ = nullptr;
  // this world's entry in the table of live worlds (see FromHandle)
  uint32_t handleSlot_ = 0;
  uint32_t handleGen_ = 0;
};

// Shorthands for the current world.
World& CurrentWorld();  // an error if there is none
const Time& GameTime();

// ---- template definitions ----

template <class T>
T* World::Instantiate(const T& original, Transform* parent) {
  return MatchClone(original, Instantiate(original.gameObject(), parent));
}

template <class T>
T* World::Instantiate(const T& original, Transform* parent, const Vector3& position, const Quaternion& rotation) {
  return MatchClone(original, Instantiate(original.gameObject(), parent, position, rotation));
}

template <class T>
T* World::MatchClone(const T& original, GameObject* clone) {
  if constexpr (std::is_same_v<T, Transform>) {
    return &clone->transform();
  } else {
    // the component at the same index on the clone
    const auto& sc = original.gameObject().components();
    for (size_t i = 0; i < sc.size(); ++i)
      if (sc[i].get() == &original) return static_cast<T*>(clone->components()[i].get());
    return clone->GetComponent<T>();
  }
}

template <class T>
T* World::FindFirst(bool includeInactive) const {
  for (GameObject* r : roots_)
    if (T* c = r->GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* r : roots_) r->GetComponentsInChildren(out, includeInactive);
  return out;
}

}  // namespace engine
