// Animation controller: named bool, float, int and trigger parameters, and a list of states, each
// with entry conditions on those parameters and a clip that animates transform properties of
// objects below the animator. The first state whose conditions hold becomes current (a trigger
// that causes the change is used up); its clip then plays, on game time, unscaled time or in the
// fixed step, and reports its end.
//
//   {"type": "Animator", "updateMode": "UnscaledTime",
//    "parameters": [{"name": "Show", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
//    "states": [{"name": "Shown", "conditions": [{"mode": "If", "parameter": "Show"}],
//                "clip": {"length": 0.3, "channels": [{"path": "Panel", "property": "localScale.x",
//                                                      "curve": [[0, 0], [0.3, 1]]}]},
//                "onClipEnd": [{"target": {"ref": "."}, "component": "UIMenu", "method": "DisableNow"}]}]}
//
// Clips are definition assets: written inline as above, or shared with {"asset": "anims/x.json"}.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AnimationCurve.h"
#include "engine/Component.h"
#include "engine/Content.h"
#include "engine/Event.h"
#include "engine/FieldTraitsFwd.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

// In content by name: "Float", "Int", "Bool", "Trigger".
enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
// "If" (bool true, trigger set), "IfNot" (bool false), "Greater", "Less", "Equals", "NotEqual"
// (float and int against the threshold).
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };
// "Normal" (game time, every frame), "AnimatePhysics" (the fixed step), "UnscaledTime" (every
// frame, ignoring the time scale).
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };
// "AlwaysAnimate" (every frame poses the objects), "CullUpdateTransforms" (while nothing draws the
// world, as in the headless game, states, clip times and clip ends go on but no position,
// rotation or scale is written: for rigs whose bones only a renderer reads; showing objects and
// the interface properties are always written).
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1 };
// Transform: "localPosition.x" ... "localEulerAngles.z" (degrees), "localScale.x" ... , "active"
// (a value of 0.5 or more shows the object). Interface elements: "anchoredPosition.x/y" and
// "sizeDelta.x/y" (RectTransform), "alpha" and "blocksRaycasts" (WidgetGroup; 0.5 or more takes
// touches, so a panel fading out can stop taking them at once), "color.r/g/b/a" (any Graphic),
// "fillAmount" (Image).
enum class AnimatedProperty {
  PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ, Active,
  AnchoredPositionX, AnchoredPositionY, SizeDeltaX, SizeDeltaY, GroupAlpha, ColorR, ColorG, ColorB, ColorA, FillAmount,
  GroupBlocksRaycasts
};

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Bool;
  float defaultFloat = 0.f;
  int defaultInt = 0;
  bool defaultBool = false;
  int32_t nameHash = 0;  // Animator::StringToHash(name), filled by the animator

  template <class V> void VisitFields(V& v) {
    v("name", name);
    v("type", type);
    v("defaultFloat", defaultFloat);
    v("defaultInt", defaultInt);
    v("defaultBool", defaultBool);
  }
};

// One animated property of one object.
struct AnimationChannel {
  std::string path;  // below the animator's object, names joined by '/'; "" is the object itself
  AnimatedProperty property = AnimatedProperty::PositionX;
  AnimationCurve curve;  // value over the clip's time in seconds

  template <class V> void VisitFields(V& v) {
    v("path", path);
    v("property", property);
    v("curve", curve);
  }
};

class AnimationClip : public Asset {
 public:
  float length = 1.f;  // seconds
  bool loop = false;
  std::vector<AnimationChannel> channels;

  template <class V> void VisitFields(V& v) {
    v("length", length);
    v("loop", loop);
    v("channels", channels);
  }
};

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.f;

  template <class V> void VisitFields(V& v) {
    v("mode", mode);
    v("parameter", parameter);
    v("threshold", threshold);
  }
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // none: the state changes nothing
  float speed = 1.f;
  // While its clip has not reached its end, only a state entered through a trigger takes over.
  bool playToEnd = false;
  // Seconds over which the pose glides from where the objects were into this state's clip.
  float transition = 0.f;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: always holds
  // The clip reached its end (a looping clip: each time round). Listeners must not add or remove
  // states of the animator that raises it.
  Event<> onClipEnd;

  template <class V> void VisitFields(V& v) {
    v("name", name);
    v("clip", clip);
    v("speed", speed);
    v("playToEnd", playToEnd);
    v("transition", transition);
    v("conditions", conditions);
    v("onClipEnd", onClipEnd);
  }
};

class Animator : public Component {
 public:
  // Which clock it runs on; it is called only at the frames or fixed steps of that clock.
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode);
  std::vector<AnimatorState> states;  // in priority order; after changing it while playing, Play() a state
  std::string defaultState;           // entered when the animator is enabled; "" = the first state
  AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
  float speed = 1.f;
  // Off: being disabled resets parameters to their defaults and the default state (so a menu
  // that is shown again starts from its first pose).
  bool keepAnimatorStateOnDisable = false;

  // Raised with the state's name when its clip reaches its end (after the state's onClipEnd).
  Event<const std::string&> clipEnded;

  // CRC-32 of the name, as a signed number.
  static int32_t StringToHash(std::string_view name);

  // ---- parameters ----
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  // Adds a parameter (code-built animators); a name already present keeps its first definition.
  void AddParameter(const std::string& name, AnimatorControllerParameterType type, float defaultValue = 0.f);

  // Unknown names, or names of a parameter of another type, are ignored; they are remembered in
  // unknownParameters() so tools and tests can list them (with parameters that state conditions
  // name but the animator lacks, and "state X" for unknown state names).
  void SetBool(std::string_view name, bool value);
  void SetBool(int32_t id, bool value);
  bool GetBool(std::string_view name) const;
  bool GetBool(int32_t id) const;
  void SetFloat(std::string_view name, float value);
  void SetFloat(int32_t id, float value);
  float GetFloat(std::string_view name) const;
  float GetFloat(int32_t id) const;
  void SetInteger(std::string_view name, int value);
  void SetInteger(int32_t id, int value);
  int GetInteger(std::string_view name) const;
  int GetInteger(int32_t id) const;
  void SetTrigger(std::string_view name);
  void SetTrigger(int32_t id);
  void ResetTrigger(std::string_view name);
  void ResetTrigger(int32_t id);
  bool IsTriggerSet(std::string_view name) const;
  const std::vector<std::string>& unknownParameters() const { return unknownParameters_; }

  // ---- states ----
  const AnimatorState* currentState() const;
  std::string_view currentStateName() const;
  bool IsInState(std::string_view name) const { return currentState() && currentStateName() == name; }
  float stateTime() const { return stateTime_; }  // seconds of clip time since the state began
  // Enters a state now, its conditions unchecked; an unknown name is remembered and ignored.
  void Play(std::string_view stateName, float normalizedTime = 0.f);
  // Objects named by the current clip's channels, found again (after the hierarchy changed).
  void Rebind();
  // Channel paths of the current clip that name no object (or an object without the component
  // the property belongs to, as "path (no Type)").
  const std::vector<std::string>& unboundPaths() const { return unboundPaths_; }
  // One evaluation: choose the state, advance its clip by dt (scaled by the speeds), pose the objects.
  void Evaluate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;

  // Every path its clips animate names an object below it (engine/Validation.h).
  void Validate(Validation& v) const;
  template <class V> void VisitFields(V& v) {
    v("parameters", parameters_);
    v("states", states);
    v("defaultState", defaultState);
    v("updateMode", updateMode_);
    v("cullingMode", cullingMode);
    v("speed", speed);
    v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
  }
  template <class C> static void VisitCalls(C& c) {
    c("SetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::SetTrigger));
    c("ResetTrigger", static_cast<void (Animator::*)(std::string_view)>(&Animator::ResetTrigger));
    c("Rebind", &Animator::Rebind);
  }

 private:
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  struct Value {
    float f = 0.f;
    int i = 0;
    bool b = false;
  };
  struct Binding {
    RefBase target;  // the Transform, or the interface component the group belongs to
    // `target` resolved, while the world's departures version is `resolvedAt`
    Object* resolved = nullptr;
    uint64_t resolvedAt = 0;
    // 0 position, 1 Euler angles, 2 scale, 3 active, 4 anchored position, 5 size delta,
    // 6 group alpha, 7 colour, 8 fill amount
    int group = 0;
    int channels[4] = {-1, -1, -1, -1};
    Vector3 base{0.f};  // Euler angles when the state began (axes without a channel keep them)
    Vector3 from{0.f};  // the values when the state began, for its transition
    // The curves' values at clip time `at` of `clip` (a state whose clip has ended poses the same
    // time every frame), and the last rotation worked out from Euler angles.
    // (Compared bit for bit: the same bits, the same result.)
    const AnimationClip* clip = nullptr;
    uint32_t atBits = 0;
    float values[4] = {0.f, 0.f, 0.f, 0.f};
    bool hasEuler = false;
    uint32_t eulerBits[3] = {0, 0, 0};
    Quaternion rotation = QuatIdentity();
    // The position, rotation and scale bindings of one transform keep, in the first of them
    // (`owner`), the groups this animator wrote since the transform last changed otherwise, and its
    // change counter after the last of those writes.
    int owner = 0;
    uint8_t wrote = 0;
    uint32_t version = 0;
  };
  // After a full evaluation that leaves a non-looping clip past its end, with no transition and its
  // end reported, every later frame poses the same values: what the targets hold then is what
  // posing them again gives. While the state, the clip, the departures, the culling and every
  // target's value (a transform's: its change counter) stay as they were then, a frame writes
  // nothing and only the clip time moves (Steady). Anything else takes the full evaluation.
  struct Held {
    const Object* target;
    int group;
    uint32_t bits[4];      // the posed values, bit for bit (not a transform's: its change counter says)
    uint32_t version;      // a transform's change counter
    size_t components;     // a position's object's component count (a rect transform added takes every write)
  };
  struct Settled {
    bool on = false;
    const AnimationClip* clip = nullptr;
    uint64_t departures = 0;
    bool culled = false;
    std::vector<Held> held;
  };
  bool Steady(const AnimationClip& clip) const;
  void Settle(const AnimatorState& s);
  template <class T>
  bool Kept(const Binding& b, const Transform& t, const T& want, const T& now);
  void Wrote(const Binding& b, const Transform& t);
  void Sync() const {
    if (values_.size() != parameters_.size()) SyncValues();
  }
  void SyncValues() const;
  // Writes a parameter's value; the state choice is worked out again only when it changed.
  template <class T>
  void Write(T& slot, T value);
  int Find(std::string_view name, AnimatorControllerParameterType type) const;
  int FindId(int32_t id, AnimatorControllerParameterType type) const;
  void Unknown(std::string_view name);
  void UnknownId(int32_t id);
  void ResetToDefaults();
  // The parameter each condition of states[k] reads (index -1: none) and its type, found once per
  // state and kept while the state's conditions and the parameters stay where they are (the type
  // beside the index spares the frame's state choice a read of the parameter itself).
  struct ConditionParameter {
    int index;
    AnimatorControllerParameterType type;
  };
  const ConditionParameter* ConditionParameters(size_t k) const;
  bool Holds(size_t k);
  bool UsesSetTrigger(size_t k) const;
  void ConsumeTriggers(size_t k);
  void Enter(int index, float time);
  void Choose();
  void Switch();
  void Frame(float dt);
  void PlayClip(const AnimationClip& clip, float before);
  void Pose(const AnimationClip& clip);
  template <class F>
  void PoseInterface(int group, Object* target, F& value);
  bool ClipDone() const;

  mutable std::vector<AnimatorControllerParameter> parameters_;
  mutable std::vector<Value> values_;
  struct ConditionIndex {
    const AnimatorCondition* conditions = nullptr;
    size_t count = 0;
    const AnimatorControllerParameter* parameters = nullptr;
    size_t parameterCount = 0;
    std::vector<ConditionParameter> index;
  };
  mutable std::vector<ConditionIndex> conditionIndex_;
  // The frame's state choice, kept while no parameter value changes and no state is entered (and
  // the states stay where they are): conditions read nothing else.
  struct Choice {
    const AnimatorState* states = nullptr;
    const AnimatorState* end = nullptr;
    size_t count = 0;
    int chosen = -1;
    bool byTrigger = false;
    bool known = false;
  };
  mutable Choice choice_;
  Settled settled_;
  std::vector<std::string> unknownParameters_;
  std::vector<std::string> unboundPaths_;
  std::vector<Binding> bindings_;
  bool bindsOnlyTransforms_ = true;  // every binding is a position, rotation or scale (culled: none posed)
  int current_ = -1;
  float stateTime_ = 0.f;
  float blendTime_ = 0.f;  // the current state's transition, 0 when there is none
  bool endReported_ = false;
  bool needsReset_ = true;
};

// Field support of the named enums; defined in Animator.cpp.
ENGINE_NAMED_ENUM_TRAITS(AnimatorControllerParameterType)
ENGINE_NAMED_ENUM_TRAITS(AnimatorConditionMode)
ENGINE_NAMED_ENUM_TRAITS(AnimatorUpdateMode)
ENGINE_NAMED_ENUM_TRAITS(AnimatorCullingMode)
ENGINE_NAMED_ENUM_TRAITS(AnimatedProperty)

}  // namespace engine
