// Animator parameters, state choice and clip playback.
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

// ---------------------------------------------------------------- named enums in content

namespace {

// The tables below tie enumerators to the words used for them in content, so rewording an entry
// changes which content is understood.
constexpr EnumName<AnimatorControllerParameterType> kParameterTypes[] = {
    {AnimatorControllerParameterType::Float, "Float"},
    {AnimatorControllerParameterType::Int, "Int"},
    {AnimatorControllerParameterType::Bool, "Bool"},
    {AnimatorControllerParameterType::Trigger, "Trigger"},
};
constexpr EnumName<AnimatorConditionMode> kConditionModes[] = {
    {AnimatorConditionMode::If, "If"},           {AnimatorConditionMode::IfNot, "IfNot"},
    {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
    {AnimatorConditionMode::Equals, "Equals"},   {AnimatorConditionMode::NotEqual, "NotEqual"},
};
constexpr EnumName<AnimatorUpdateMode> kUpdateModes[] = {
    {AnimatorUpdateMode::Normal, "Normal"},
    {AnimatorUpdateMode::AnimatePhysics, "AnimatePhysics"},
    {AnimatorUpdateMode::UnscaledTime, "UnscaledTime"},
};
constexpr EnumName<AnimatorCullingMode> kCullingModes[] = {
    {AnimatorCullingMode::AlwaysAnimate, "AlwaysAnimate"},
    {AnimatorCullingMode::CullUpdateTransforms, "CullUpdateTransforms"},
};
constexpr EnumName<AnimatedProperty> kProperties[] = {
    {AnimatedProperty::PositionX, "localPosition.x"}, {AnimatedProperty::PositionY, "localPosition.y"},
    {AnimatedProperty::PositionZ, "localPosition.z"}, {AnimatedProperty::EulerX, "localEulerAngles.x"},
    {AnimatedProperty::EulerY, "localEulerAngles.y"}, {AnimatedProperty::EulerZ, "localEulerAngles.z"},
    {AnimatedProperty::ScaleX, "localScale.x"},       {AnimatedProperty::ScaleY, "localScale.y"},
    {AnimatedProperty::ScaleZ, "localScale.z"},       {AnimatedProperty::Active, "active"},
    {AnimatedProperty::AnchoredPositionX, "anchoredPosition.x"},
    {AnimatedProperty::AnchoredPositionY, "anchoredPosition.y"},
    {AnimatedProperty::SizeDeltaX, "sizeDelta.x"},   {AnimatedProperty::SizeDeltaY, "sizeDelta.y"},
    {AnimatedProperty::GroupAlpha, "alpha"},         {AnimatedProperty::ColorR, "color.r"},
    {AnimatedProperty::ColorG, "color.g"},           {AnimatedProperty::ColorB, "color.b"},
    {AnimatedProperty::ColorA, "color.a"},           {AnimatedProperty::FillAmount, "fillAmount"},
    {AnimatedProperty::GroupBlocksRaycasts, "blocksRaycasts"},
};

// Group and axis of a property, and the component it belongs to (null: the Transform).
struct PropertyPlace {
  // Groups 0 to 2 are position, Euler angles and scale, 3 is the active flag, 4 and 5 the anchored
  // position and size, 6 the widget group, 7 the colour and 8 the fill amount. The axis indexes
  // the four channel slots of a binding, so it stays within 0 to 3.
  int group, axis;
  // Used just for the text Rebind records about a missing component. Groups that leave it null
  // bind the Transform, so that text is not built for them.
  const char* component;
};
// The first nine enumerators have to stay in the order position, Euler angles, scale, each as x,
// y, z, because their place is computed from the number: 4 gives group 4 / 3 = 1 and axis 4 % 3 =
// 1, the y angle. The later ones are listed one by one and may be reordered.
PropertyPlace PlaceOf(AnimatedProperty p) {
  int i = static_cast<int>(p);
  if (i < 9) return {i / 3, i % 3, nullptr};
  switch (p) {
    case AnimatedProperty::Active: return {3, 0, nullptr};
    case AnimatedProperty::AnchoredPositionX: return {4, 0, "RectTransform"};
    case AnimatedProperty::AnchoredPositionY: return {4, 1, "RectTransform"};
    case AnimatedProperty::SizeDeltaX: return {5, 0, "RectTransform"};
    case AnimatedProperty::SizeDeltaY: return {5, 1, "RectTransform"};
    case AnimatedProperty::GroupAlpha: return {6, 0, "WidgetGroup"};
    case AnimatedProperty::GroupBlocksRaycasts: return {6, 1, "WidgetGroup"};
    case AnimatedProperty::ColorR: return {7, 0, "Graphic"};
    case AnimatedProperty::ColorG: return {7, 1, "Graphic"};
    case AnimatedProperty::ColorB: return {7, 2, "Graphic"};
    case AnimatedProperty::ColorA: return {7, 3, "Graphic"};
    case AnimatedProperty::FillAmount: return {8, 0, "Image"};
    default: return {0, 0, nullptr};
  }
}

// Picks the object by group, and Pose, PoseInterface, Settle and Steady cast it back by the same
// group, so a new group has to be added to all of them. The active flag also binds the Transform
// and reaches its object through it. The result is null when the object lacks the component.
Object* BindComponent(GameObject& go, int group) {
  switch (group) {
    case 4:
    case 5: return go.GetComponent<RectTransform>();
    case 6: return go.GetComponent<WidgetGroup>();
    case 7: return go.GetComponent<Graphic>();
    case 8: return go.GetComponent<Image>();
    default: return &go.transform();
  }
}

}  // namespace

ENGINE_NAMED_ENUM_DEFINE(AnimatorControllerParameterType, kParameterTypes, "parameter type")
ENGINE_NAMED_ENUM_DEFINE(AnimatorConditionMode, kConditionModes, "condition mode")
ENGINE_NAMED_ENUM_DEFINE(AnimatorUpdateMode, kUpdateModes, "update mode")
ENGINE_NAMED_ENUM_DEFINE(AnimatorCullingMode, kCullingModes, "culling mode")
ENGINE_NAMED_ENUM_DEFINE(AnimatedProperty, kProperties, "animated property")

// ---------------------------------------------------------------- parameters

int32_t Animator::StringToHash(std::string_view name) {
  // A CRC-32 worked out bit by bit, without a table. An empty name gives 0, since the all-ones
  // start is complemented at the end.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : name) {
    crc ^= ch;
    // The subtraction makes a mask of all ones when the lowest bit is set and of zeros otherwise,
    // so the polynomial is applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  // The upper half of the unsigned range turns negative here, so a negative id is an ordinary one.
  return static_cast<int32_t>(~crc);
}

// Overwrites every value with its default, so whatever was set before is lost. It is const because
// the getters have to bring hashes and values up to date as well.
void Animator::SyncValues() const {
  // parameters read from content or copied by cloning: hashes and values from their definitions
  values_.resize(parameters_.size());
  // The values are about to change without going through Write, so the state choice has to be
  // marked stale by hand.
  choice_.known = false;
  for (size_t i = 0; i < parameters_.size(); ++i) {
    auto& p = parameters_[i];
    p.nameHash = StringToHash(p.name);
    values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
  }
}

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  Sync();
  return parameters_;
}

// A name is taken once, whatever its type: adding it again leaves the first definition and its
// current value as they are.
void Animator::AddParameter(const std::string& name, AnimatorControllerParameterType type, float defaultValue) {
  Sync();
  for (auto& p : parameters_)
    if (p.name == name) return;
  AnimatorControllerParameter p;
  p.name = name;
  p.type = type;
  // One number seeds all three slots, so each type finds its default ready. A default of 0.5 makes
  // the bool true, as does anything else but zero.
  p.defaultFloat = defaultValue;
  p.defaultInt = TruncToInt(defaultValue);
  p.defaultBool = defaultValue != 0.f;
  p.nameHash = StringToHash(name);
  // parameters_ and values_ run in parallel: an index found in one is used in the other, so both
  // grow together.
  parameters_.push_back(p);
  values_.push_back(Value{p.defaultFloat, p.defaultInt, p.defaultBool});
  choice_.known = false;
}

// Name and type must both match, so asking for a Float under the name of an Int misses. Syncing
// first makes the returned index valid in values_ too.
int Animator::Find(std::string_view name, AnimatorControllerParameterType type) const {
  Sync();
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].type == type && parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// Matches on the stored hash alone; of two names of one type with the same hash, the earlier
// parameter answers.
int Animator::FindId(int32_t id, AnimatorControllerParameterType type) const {
  Sync();
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].type == type && parameters_[i].nameHash == id) return static_cast<int>(i);
  return -1;
}

// Each name is recorded once, so a caller that repeats a wrong name every frame does not make the
// list grow.
void Animator::Unknown(std::string_view name) {
  for (auto& n : unknownParameters_)
    if (n == name) return;
  unknownParameters_.emplace_back(name);
}

void Animator::UnknownId(int32_t id) { Unknown("#" + std::to_string(id)); }

// Puts back the values only, set triggers included; the hashes stand as Sync left them.
void Animator::ResetToDefaults() {
  Sync();
  choice_.known = false;
  for (size_t i = 0; i < parameters_.size(); ++i) {
    auto& p = parameters_[i];
    values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
  }
}

// Compares bits rather than values: a NaN written over the same NaN counts as unchanged, while -0
// over 0 counts as a change and costs no more than one extra state choice.
template <class T>
void Animator::Write(T& slot, T value) {
  if (std::memcmp(&slot, &value, sizeof(T)) == 0) return;
  slot = value;
  choice_.known = false;
}

// A value written again as it was (the same bits) leaves the state choice as it stands.
#define ENGINE_ANIMATOR_SET(Method, Arg, Kind, Slot)                         \
  void Animator::Method(std::string_view name, Arg value) {                  \
    int i = Find(name, AnimatorControllerParameterType::Kind);               \
    if (i < 0) return Unknown(name);                                         \
    Write(values_[static_cast<size_t>(i)].Slot, value);                      \
  }                                                                          \
  void Animator::Method(int32_t id, Arg value) {                             \
    int i = FindId(id, AnimatorControllerParameterType::Kind);               \
    if (i < 0) return UnknownId(id);                                         \
    Write(values_[static_cast<size_t>(i)].Slot, value);                      \
  }
// A getter that finds nothing returns false or zero and records nothing, unlike the setters, which
// note the unknown name.
#define ENGINE_ANIMATOR_GET(Method, Ret, Kind, Slot)                         \
  Ret Animator::Method(std::string_view name) const {                        \
    int i = Find(name, AnimatorControllerParameterType::Kind);               \
    return i < 0 ? Ret{} : values_[static_cast<size_t>(i)].Slot;             \
  }                                                                          \
  Ret Animator::Method(int32_t id) const {                                   \
    int i = FindId(id, AnimatorControllerParameterType::Kind);               \
    return i < 0 ? Ret{} : values_[static_cast<size_t>(i)].Slot;             \
  }
// Each line defines two overloads, one by name and one by hash. The last argument is the member of
// Value that holds this type.
ENGINE_ANIMATOR_SET(SetBool, bool, Bool, b)
ENGINE_ANIMATOR_GET(GetBool, bool, Bool, b)
ENGINE_ANIMATOR_SET(SetFloat, float, Float, f)
ENGINE_ANIMATOR_GET(GetFloat, float, Float, f)
ENGINE_ANIMATOR_SET(SetInteger, int, Int, i)
ENGINE_ANIMATOR_GET(GetInteger, int, Int, i)
#undef ENGINE_ANIMATOR_SET
#undef ENGINE_ANIMATOR_GET

void Animator::SetTrigger(std::string_view name) {
  int i = Find(name, AnimatorControllerParameterType::Trigger);
  if (i < 0) return Unknown(name);
  // A trigger lives in the bool slot and stays set over frames until a state entered through the
  // conditions uses it up, or it is reset. Setting it twice before then has the effect of setting
  // it once.
  Write(values_[static_cast<size_t>(i)].b, true);
}
void Animator::SetTrigger(int32_t id) {
  int i = FindId(id, AnimatorControllerParameterType::Trigger);
  if (i < 0) return UnknownId(id);
  Write(values_[static_cast<size_t>(i)].b, true);
}
void Animator::ResetTrigger(std::string_view name) {
  int i = Find(name, AnimatorControllerParameterType::Trigger);
  if (i < 0) return Unknown(name);
  Write(values_[static_cast<size_t>(i)].b, false);
}
void Animator::ResetTrigger(int32_t id) {
  int i = FindId(id, AnimatorControllerParameterType::Trigger);
  if (i < 0) return UnknownId(id);
  Write(values_[static_cast<size_t>(i)].b, false);
}
bool Animator::IsTriggerSet(std::string_view name) const {
  int i = Find(name, AnimatorControllerParameterType::Trigger);
  // An unknown trigger reads as not set and is not recorded.
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}

// ---------------------------------------------------------------- states

namespace {
// A float's bits (two values with the same bits give the same results).
uint32_t Bits(float f) {
  uint32_t u;
  // Copied with memcpy, because reading a float through an integer pointer is undefined in C++.
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// The parameter a condition reads, whatever its type; -1 when there is none.
int FindAny(const std::vector<AnimatorControllerParameter>& ps, std::string_view name) {
  for (size_t i = 0; i < ps.size(); ++i)
    if (ps[i].name == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

// A pose that writes what the transform already holds from this animator's own last write of that
// value (nothing else changed the transform since) is left out: the values would be the same, and
// only the change counters, the world matrices below and the physics' moved list would see a write.
template <class T>
bool Animator::Kept(const Binding& b, const Transform& t, const T& want, const T& now) {
  // Position, rotation and scale of one transform keep their version and written bits in a single
  // owner binding, because the transform has one change counter for all three. With separate
  // records, the write of the scale would look to the position like a change from elsewhere.
  Binding& o = bindings_[static_cast<size_t>(b.owner)];
  if (t.localVersion() != o.version) o.wrote = 0;  // moved from elsewhere: every value is written again
  return (o.wrote & (1u << b.group)) && std::memcmp(&want, &now, sizeof(T)) == 0;
}

// Call this right after the setter, so that the version taken includes the animator's own write.
// Kept has to run before both: it drops the bits that a foreign change made stale, and this method
// only adds to them.
void Animator::Wrote(const Binding& b, const Transform& t) {
  Binding& o = bindings_[static_cast<size_t>(b.owner)];
  o.wrote |= static_cast<uint8_t>(1u << b.group);
  o.version = t.localVersion();
}

// Remembers for each state which parameter every condition reads, so that choosing a state does
// not search by name each time. The entries follow the order of the conditions, and callers walk
// both side by side. The pointer holds until the index is rebuilt or cleared.
const Animator::ConditionParameter* Animator::ConditionParameters(size_t k) const {
  const AnimatorState& s = states[k];
  if (conditionIndex_.size() != states.size()) conditionIndex_.resize(states.size());
  ConditionIndex& x = conditionIndex_[k];
  // The index is rebuilt when either array has moved or changed its length. A name edited in place
  // changes neither, so it is picked up once Enter has cleared the index.
  if (x.conditions != s.conditions.data() || x.count != s.conditions.size() || x.parameters != parameters_.data() ||
      x.parameterCount != parameters_.size()) {
    x.index.clear();
    for (const AnimatorCondition& c : s.conditions) {
      int i = FindAny(parameters_, c.parameter);
      // For a missing parameter the type is only a filler; readers test the index for -1 first.
      x.index.push_back({i, i >= 0 ? parameters_[static_cast<size_t>(i)].type : AnimatorControllerParameterType::Float});
    }
    x.conditions = s.conditions.data();
    x.count = s.conditions.size();
    x.parameters = parameters_.data();
    x.parameterCount = parameters_.size();
  }
  return x.index.data();
}

// All conditions must hold, and a state without conditions therefore holds at once. Since Choose
// takes the first state that holds, such a state belongs after those it should give way to.
bool Animator::Holds(size_t k) {
  const ConditionParameter* index = ConditionParameters(k);
  for (const AnimatorCondition& c : states[k].conditions) {
    const ConditionParameter& p = *index++;
    const int i = p.index;
    if (i < 0) {  // a condition on a parameter that does not exist never holds
      Unknown(c.parameter);
      return false;
    }
    const Value& v = values_[static_cast<size_t>(i)];
    // A double represents every 32-bit integer and every float exactly, so no type loses digits
    // before the comparison.
    double x = 0;
    switch (p.type) {
      case AnimatorControllerParameterType::Bool:
      // As 1 or 0, a bool can also be compared with a threshold: true passes Greater than 0.5.
      case AnimatorControllerParameterType::Trigger: x = v.b ? 1 : 0; break;
      case AnimatorControllerParameterType::Float: x = v.f; break;
      case AnimatorControllerParameterType::Int: x = v.i; break;
    }
    bool ok = false;
    // Each mode works on each type. A float that is NaN passes If and NotEqual and fails the other
    // four.
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = x != 0; break;
      case AnimatorConditionMode::IfNot: ok = x == 0; break;
      case AnimatorConditionMode::Greater: ok = x > c.threshold; break;
      case AnimatorConditionMode::Less: ok = x < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = x == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = x != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Tells whether a set trigger helped to choose the state, which lets Switch cut short a held state
// or start the current one again. A trigger under another mode than If does not count.
bool Animator::UsesSetTrigger(size_t k) const {
  const ConditionParameter* index = ConditionParameters(k);
  for (const AnimatorCondition& c : states[k].conditions) {
    const ConditionParameter& p = *index++;
    if (p.index >= 0 && p.type == AnimatorControllerParameterType::Trigger && c.mode == AnimatorConditionMode::If &&
        values_[static_cast<size_t>(p.index)].b)
      return true;
  }
  return false;
}

// Clears each trigger the state's conditions name, under whatever mode. Triggers that only other
// states read stay set. The values are written directly, so the choice is marked stale here.
void Animator::ConsumeTriggers(size_t k) {
  choice_.known = false;
  const ConditionParameter* index = ConditionParameters(k);
  // n only counts the conditions; the index itself is walked forwards.
  for (size_t n = states[k].conditions.size(); n-- > 0;) {
    const ConditionParameter& p = *index++;
    if (p.index >= 0 && p.type == AnimatorControllerParameterType::Trigger) values_[static_cast<size_t>(p.index)].b = false;
  }
}

// Null before a state is entered and also when the list of states has become shorter than the
// current index.
const AnimatorState* Animator::currentState() const {
  return current_ >= 0 && static_cast<size_t>(current_) < states.size() ? &states[static_cast<size_t>(current_)]
                                                                        : nullptr;
}

std::string_view Animator::currentStateName() const {
  const AnimatorState* s = currentState();
  return s ? std::string_view(s->name) : std::string_view();
}

// Enters the state at once without asking its conditions and without using up triggers. The next
// frame chooses by the conditions again and may leave it, unless playToEnd holds it.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  Sync();
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) {
      const AnimationClip* clip = states[i].clip.get();
      float len = clip && clip->length > 0.f ? clip->length : 0.f;
      // A share of the clip: 0.5 of a clip of 2 seconds starts at 1 second. NaN and infinity start
      // at 0, as does a state without a clip.
      float t = std::isfinite(normalizedTime) ? normalizedTime * len : 0.f;
      Enter(static_cast<int>(i), t);
      return;
    }
  // The prefix keeps missing states apart from missing parameters in the same list.
  Unknown(std::string("state ") + std::string(stateName));
}

// current_ is set before Rebind, which binds the clip of the current state and notes the values a
// transition starts from, so this has to happen before the new clip's first pose.
void Animator::Enter(int index, float time) {
  conditionIndex_.clear();  // a state entered anew reads its conditions' names again
  choice_.known = false;
  current_ = index;
  stateTime_ = time;
  // Lets the end of the clip be reported once more for this entry.
  endReported_ = false;
  Rebind();
  const AnimatorState* s = currentState();
  // Zero means no transition. The state's time is what the transition runs on, so a state played
  // from 1 second in with a transition of 0.25 shows its full pose straight away.
  blendTime_ = s && s->transition > 0.f && std::isfinite(s->transition) ? s->transition : 0.f;
}

// Gathers the clip's channels into one binding per object and group: three channels for x, y and z
// of one position become a single binding, so the transform is written once per pose. Paths and
// components that are not found are listed and their channels skipped.
void Animator::Rebind() {
  settled_.on = false;
  bindings_.clear();
  bindsOnlyTransforms_ = true;
  unboundPaths_.clear();
  const AnimatorState* s = currentState();
  if (!s || !s->clip) return;
  const auto& channels = s->clip->channels;
  for (size_t c = 0; c < channels.size(); ++c) {
    const AnimationChannel& ch = channels[c];
    Transform* t = ch.path.empty() ? &transform() : transform().Find(ch.path);
    if (!t) {
      // Several channels often share a path, and the missing node is listed once for all of them.
      if (std::find(unboundPaths_.begin(), unboundPaths_.end(), ch.path) == unboundPaths_.end())
        unboundPaths_.push_back(ch.path);
      continue;
    }
    PropertyPlace place = PlaceOf(ch.property);
    Object* target = BindComponent(t->gameObject(), place.group);
    if (!target) {
      std::string missing = ch.path + " (no " + place.component + ")";
      if (std::find(unboundPaths_.begin(), unboundPaths_.end(), missing) == unboundPaths_.end())
        unboundPaths_.push_back(missing);
      continue;
    }
    Binding* b = nullptr;
    // The group is compared as well, because one object can serve several, such as the anchored
    // position and size of one RectTransform.
    for (auto& x : bindings_)
      if (x.group == place.group && x.target.GetObject() == target) b = &x;
    if (!b) {
      bindings_.push_back(Binding{});
      b = &bindings_.back();
      b->target.Set(target);
      b->group = place.group;
      // An index and not a pointer, since adding a binding can move the earlier ones. A binding
      // owns its own record unless an earlier one for the same transform is found below.
      b->owner = static_cast<int>(bindings_.size() - 1);
      if (place.group < 3)  // the position, rotation and scale of one transform share their record
        for (size_t k = 0; k + 1 < bindings_.size(); ++k)
          if (bindings_[k].group < 3 && bindings_[k].target.GetObject() == target) {
            b->owner = bindings_[k].owner;
            break;
          }
      // Angles without a channel keep the value they had on binding. They are not read back from
      // the rotation at each pose, because the same rotation can be written as different angles.
      if (place.group == 1) b->base = t->localEulerAngles();
      // where a transition starts from (transform channels; the others take their clip's value)
      b->from = place.group == 0 ? t->localPosition() : place.group == 1 ? t->localEulerAngles()
                : place.group == 2 ? t->localScale() : Vector3(0.f);
    }
    // When two channels animate the same property, the later one is used.
    b->channels[place.axis] = static_cast<int>(c);
    if (place.group >= 3) bindsOnlyTransforms_ = false;
  }
}

// No state or no clip counts as done, so nothing is held for it. A looping clip is not done at any
// time, so with playToEnd its state is left only through a trigger or Play.
bool Animator::ClipDone() const {
  const AnimatorState* s = currentState();
  if (!s || !s->clip) return true;
  if (s->clip->loop) return false;
  return stateTime_ >= s->clip->length;
}

// Samples the clip at the state's time, mixes in the starting values during a transition, and
// writes the result to each bound target. It leaves stateTime_ alone; Frame advances it.
void Animator::Pose(const AnimationClip& clip) {
  // a culled rig whose bindings are all transforms has nothing to pose
  const bool culled = cullingMode == AnimatorCullingMode::CullUpdateTransforms && !world()->renderer;
  if (culled && bindsOnlyTransforms_) return;
  float t = stateTime_;
  // A clip that does not loop rests at its end: with a length of 2 and a time of 5, it is sampled
  // at 2.
  if (clip.length > 0.f) t = clip.loop ? Repeat(t, clip.length) : std::min(t, clip.length);
  else t = 0.f;
  // the share of the clip's pose during a transition (eased), 1 after it
  float w = 1.f;
  if (blendTime_ > 0.f && stateTime_ < blendTime_) {
    float x = Clamp01(stateTime_ / blendTime_);
    // Smoothstep, level at both ends: 0.05 seconds into a transition of 0.2, x is 0.25 and the
    // share is 0.0625 * 2.5, about 0.16.
    w = x * x * (3.f - 2.f * x);
  }
  // While this counter stands still, the pointers resolved earlier are used again; once it moves,
  // each target is looked up afresh through its reference.
  const uint64_t departures = world()->departuresVersion();
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (culled && b.group < 3) continue;
    if (b.resolvedAt != departures || !b.resolved) {
      b.resolved = b.target.GetObject();
      b.resolvedAt = departures;
    }
    Object* target = b.resolved;
    if (!target) continue;
    // The samples stay valid for the same clip at the same time, so a clip resting at its end does
    // not evaluate its curves again.
    if (b.clip != &clip || b.atBits != Bits(t)) {
      for (int axis = 0; axis < 4; ++axis)
        if (int c = b.channels[axis]; c >= 0) b.values[axis] = clip.channels[static_cast<size_t>(c)].curve.Evaluate(t);
      b.clip = &clip;
      b.atBits = Bits(t);
    }
    // An axis without a channel gets the current value back. Groups from 3 on take the clip's
    // value at once, even during a transition, as no starting value was kept for them.
    auto value = [&](int axis, float current) __attribute__((always_inline)) {
      int c = b.channels[axis];
      if (c < 0) return current;
      float v = b.values[axis];
      if (w >= 1.f || b.group >= 3) return v;
      float from = b.from[axis];
      if (b.group == 1) {  // angles the short way round
        // From 350 to 10 the difference is -340, which becomes 20, so halfway through the angle is
        // 360 and not 180.
        float d = std::fmod(v - from, 360.f);
        if (d > 180.f) d -= 360.f;
        if (d < -180.f) d += 360.f;
        return from + d * w;
      }
      return from + (v - from) * w;
    };
    if (b.group >= 4) {
      PoseInterface(b.group, target, value);
      continue;
    }
    auto* tr = static_cast<Transform*>(target);
    switch (b.group) {
      case 0: {
        // Read fresh at each pose, so that axes the clip does not animate keep what other code
        // gave them.
        const Vector3 v = tr->localPosition();
        const Vector3 p(value(0, v.x), value(1, v.y), value(2, v.z));
        // an interface element adopts every write as its anchored place: it sees each one
        if (Kept(b, *tr, p, v) && !tr->gameObject().GetComponent<RectTransform>()) break;
        tr->SetLocalPosition(p);
        Wrote(b, *tr);
        break;
      }
      case 1: {
        const Vector3 e(value(0, b.base.x), value(1, b.base.y), value(2, b.base.z));
        const uint32_t bits[3] = {Bits(e.x), Bits(e.y), Bits(e.z)};
        // The rotation is built again only when an angle has changed its bits.
        if (!b.hasEuler || bits[0] != b.eulerBits[0] || bits[1] != b.eulerBits[1] || bits[2] != b.eulerBits[2]) {
          b.rotation = Euler(e);
          std::copy(bits, bits + 3, b.eulerBits);
          b.hasEuler = true;
        }
        if (Kept(b, *tr, b.rotation, tr->localRotation())) break;
        tr->SetLocalRotation(b.rotation);
        Wrote(b, *tr);
        break;
      }
      case 2: {
        const Vector3 v = tr->localScale();
        const Vector3 sc(value(0, v.x), value(1, v.y), value(2, v.z));
        if (Kept(b, *tr, sc, v)) break;
        tr->SetLocalScale(sc);
        Wrote(b, *tr);
        break;
      }
      case 3: {
        // The curve is read as a switch that is on from 0.5 upwards.
        bool active = value(0, tr->gameObject().activeSelf() ? 1.f : 0.f) >= 0.5f;
        tr->gameObject().SetActive(active);
        // switching off its own object (or an ancestor) stops the animator here
        if (!gameObject().activeInHierarchy()) return;
        break;
      }
    }
  }
}

// Writes the component groups 4 to 8. The value function comes from Pose; for an axis without a
// channel it returns what is passed in, so each property is written as a whole with the other
// parts unchanged.
template <class F>
void Animator::PoseInterface(int group, Object* target, F& value) {
  switch (group) {
    case 4: {
      auto* rt = static_cast<RectTransform*>(target);
      Vector2 v = rt->anchoredPosition();
      rt->SetAnchoredPosition({value(0, v.x), value(1, v.y)});
      break;
    }
    case 5: {
      auto* rt = static_cast<RectTransform*>(target);
      Vector2 v = rt->sizeDelta();
      rt->SetSizeDelta({value(0, v.x), value(1, v.y)});
      break;
    }
    case 6: {
      auto* g = static_cast<WidgetGroup*>(target);
      g->alpha = value(0, g->alpha);
      // The flag goes through the curve as 1 or 0, so without a channel it comes back as it was.
      g->blocksRaycasts = value(1, g->blocksRaycasts ? 1.f : 0.f) >= 0.5f;
      break;
    }
    case 7: {
      auto* g = static_cast<Graphic*>(target);
      Color& c = g->color;
      c = Color(value(0, c.x), value(1, c.y), value(2, c.z), value(3, c.w));
      break;
    }
    case 8: {
      auto* img = static_cast<Image*>(target);
      img->SetFillAmount(value(0, img->fillAmount()));
      break;
    }
    default: break;
  }
}

// The state choice, when the conditions may answer differently from the last time they were read.
void Animator::Choose() {
  // The order of the states is their priority: the first one that holds is taken. When none holds
  // this stays -1, and the current state goes on.
  choice_.chosen = -1;
  for (size_t i = 0; i < states.size(); ++i)
    if (Holds(i)) {
      choice_.chosen = static_cast<int>(i);
      break;
    }
  // Worked out now, while the triggers are still set; entering the state clears them.
  choice_.byTrigger = choice_.chosen >= 0 && UsesSetTrigger(static_cast<size_t>(choice_.chosen));
  // Frame compares these addresses with the list as it stands, so states added, removed or moved
  // to new storage bring about a new choice.
  choice_.states = states.data();
  choice_.end = states.data() + states.size();
  choice_.count = states.size();
  choice_.known = true;
}

// The chosen state is another one, or the current one again through a trigger.
void Animator::Switch() {
  // Frame calls this only with a chosen state, so the index is not negative.
  const int chosen = choice_.chosen;
  const size_t next = static_cast<size_t>(chosen);
  if (chosen != current_) {
    const AnimatorState* now = currentState();
    // Nothing is used up here and the choice stands, so Frame asks again each frame and the switch
    // happens once the clip is done.
    if (now && now->playToEnd && !ClipDone() && !choice_.byTrigger) return;  // held until its clip ends
  }
  // Without this the same trigger would start the state anew every frame.
  ConsumeTriggers(next);
  Enter(chosen, 0.f);
}

// Advances the animator by hand in any update mode.
void Animator::Evaluate(float dt) { Frame(dt); }

// Most frames change nothing: the state stays, and its clip has none, or has ended and settled.
// Those take the first returns; the rest of the frame is out of line.
inline void Animator::Frame(float dt) {
  Sync();
  constexpr float kMax = std::numeric_limits<float>::max();
  if (!(dt >= 0.f && dt <= kMax)) dt = 0.f;  // also NaN and infinity
  // 1. the state: the conditions give the same answer until a parameter or the states change
  const AnimatorState* first = states.data();
  if (!choice_.known || choice_.states != first || choice_.end != first + states.size()) Choose();
  if (choice_.chosen >= 0 && (choice_.chosen != current_ || choice_.byTrigger)) Switch();
  // (choice_.count is the number of states now: neither choosing nor entering a state changes them)
  if (static_cast<size_t>(current_) >= choice_.count) return;  // also none (-1)
  const AnimatorState* s = first + current_;
  // 2. the clip
  const float before = stateTime_;
  const float rate = speed * s->speed;
  // The time runs on past the end of a clip that does not loop, and backwards at a negative rate.
  // A rate that is NaN or infinite leaves it standing.
  if (std::fabs(rate) <= kMax) stateTime_ += dt * rate;  // finite
  const AnimationClip* clip = s->clip.get();
  if (!clip) return;
  // A settled animator is done for this frame if nothing has moved since. Otherwise it takes the
  // full pose, after which it may settle again.
  if (settled_.on) {
    if (Steady(*clip)) return;
    settled_.on = false;
  }
  PlayClip(*clip, before);
}

// The time before this frame's step is needed to notice that a looping clip has passed its end.
void Animator::PlayClip(const AnimationClip& played, float before) {
  Pose(played);
  if (!gameObject().activeInHierarchy() || current_ < 0) return;
  // 3. its end (the pose may have switched this animator off and on again, into another state)
  const AnimatorState* s = currentState();
  if (!s || !s->clip) return;
  const AnimationClip& clip = *s->clip;
  bool ended = false;
  if (!clip.loop) {
    // The time stays beyond the end, so the flag limits the report to one for each entry into the
    // state.
    ended = !endReported_ && stateTime_ >= clip.length;
    if (ended) endReported_ = true;
  } else if (clip.length > 0.f && stateTime_ != before) {
    // Compares the number of whole rounds: with a length of 2, going from 1.9 to 2.1 moves from
    // round 0 to round 1. A step over several rounds reports a single end.
    ended = std::floor(before / clip.length) != std::floor(stateTime_ / clip.length);
  }
  if (!ended) {
    if (!clip.loop) Settle(*s);  // a looping clip never settles
    return;
  }
  // A listener may destroy this animator, and the reference tells so before clipEnded is touched.
  // The name is copied because s points into states, which a listener may change.
  Ref<Animator> self(this);
  std::string name = s->name;
  // the listeners may change parameters, the current state or the hierarchy
  states[static_cast<size_t>(current_)].onClipEnd.Invoke();
  if (!self) return;
  clipEnded.Invoke(name);
}

// Notes what each target holds once the final pose has been written, so that Steady can tell
// whether posing again would change anything. It runs on a frame after the end was reported, once
// the listeners have had their turn.
void Animator::Settle(const AnimatorState& s) {
  const AnimationClip& clip = *s.clip;
  if (clip.loop || !endReported_ || !(stateTime_ >= clip.length)) return;
  // A transition can be longer than the clip, and the pose still moves until it is over.
  if (blendTime_ > 0.f && stateTime_ < blendTime_) return;
  const bool culled = cullingMode == AnimatorCullingMode::CullUpdateTransforms && !world()->renderer;
  std::vector<Held>& held = settled_.held;
  held.clear();
  for (const Binding& b : bindings_) {
    // Returning before settled_.on is set means this animator goes on posing in full every frame.
    if (b.group == 4) return;  // an anchored place is placed again at each write
    if (!b.resolved || (culled && b.group < 3)) continue;
    Held h{b.resolved, b.group, {0, 0, 0, 0}, 0, 0};
    // Stores the bits of its arguments from the first slot on; Steady compares them in the same
    // order.
    auto keep = [&h](auto... v) {
      int i = 0;
      ((h.bits[i++] = Bits(v)), ...);
    };
    if (b.group < 3) {
      // every change of a transform's local values moves its change counter
      const auto* tr = static_cast<const Transform*>(b.resolved);
      h.version = tr->localVersion();
      if (b.group == 0) {
        const GameObject& go = tr->gameObject();
        if (go.GetComponent<RectTransform>()) return;  // so is an interface element's position
        // A RectTransform added later changes how a position has to be written, so a different
        // number of components ends the settled state.
        h.components = go.components().size();
      }
    } else {
      switch (b.group) {
        case 3: h.bits[0] = static_cast<const Transform*>(b.resolved)->gameObject().activeSelf(); break;
        case 5: {
          const Vector2 v = static_cast<const RectTransform*>(b.resolved)->sizeDelta();
          keep(v.x, v.y);
          break;
        }
        case 6: {
          const auto* g = static_cast<const WidgetGroup*>(b.resolved);
          keep(g->alpha);
          h.bits[1] = g->blocksRaycasts;
          break;
        }
        // The whole colour is copied, so the bits have to offer room for all of its parts.
        case 7: std::memcpy(h.bits, &static_cast<const Graphic*>(b.resolved)->color, sizeof(Color)); break;
        case 8: keep(static_cast<const Image*>(b.resolved)->fillAmount()); break;
        default: return;
      }
    }
    held.push_back(h);
  }
  // Switched on last, when every target has been recorded.
  settled_.on = true;
  settled_.clip = &clip;
  settled_.departures = world()->departuresVersion();
  settled_.culled = culled;
}

// True when the full pose would write nothing: every target holds what it held after the pose
// that settled the animator.
[[gnu::always_inline]] inline bool Animator::Steady(const AnimationClip& clip) const {
  // The time is checked again because a negative speed can bring it back before the end.
  if (&clip != settled_.clip || clip.loop || !(stateTime_ >= clip.length)) return false;
  if (blendTime_ > 0.f && stateTime_ < blendTime_) return false;
  const World& w = *world();
  // This has to come before the loop: the held targets are plain pointers, used only while the
  // counter is the one they were recorded under.
  if (w.departuresVersion() != settled_.departures) return false;
  const bool culled = cullingMode == AnimatorCullingMode::CullUpdateTransforms && !w.renderer;
  if (culled != settled_.culled) return false;
  for (const Held& h : settled_.held) {
    auto same = [&h](auto... v) {
      int i = 0;
      return ((h.bits[i++] == Bits(v)) && ...);
    };
    switch (h.group) {
      case 0: {
        const auto* tr = static_cast<const Transform*>(h.target);
        if (tr->localVersion() != h.version || tr->gameObject().components().size() != h.components) return false;
        break;
      }
      case 1:
      case 2:
        if (static_cast<const Transform*>(h.target)->localVersion() != h.version) return false;
        break;
      case 3:
        if (h.bits[0] != static_cast<uint32_t>(static_cast<const Transform*>(h.target)->gameObject().activeSelf()))
          return false;
        break;
      case 5: {
        const Vector2 v = static_cast<const RectTransform*>(h.target)->sizeDelta();
        if (!same(v.x, v.y)) return false;
        break;
      }
      case 6: {
        const auto* g = static_cast<const WidgetGroup*>(h.target);
        if (!same(g->alpha) || h.bits[1] != static_cast<uint32_t>(g->blocksRaycasts)) return false;
        break;
      }
      case 7:
        if (std::memcmp(h.bits, &static_cast<const Graphic*>(h.target)->color, sizeof(Color)) != 0) return false;
        break;
      case 8:
        if (!same(static_cast<const Image*>(h.target)->fillAmount())) return false;
        break;
      default: return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
  // Without a pending reset, the animator goes on with the state, time and values it had.
  if (!needsReset_) return;
  needsReset_ = false;
  settled_.on = false;
  ResetToDefaults();
  current_ = -1;
  stateTime_ = 0.f;
  bindings_.clear();
  if (states.empty()) return;
  int index = 0;
  if (!defaultState.empty()) {
    index = -1;
    // The search does not stop at a match, so among equal names the last one is taken, whereas
    // Play takes the first.
    for (size_t i = 0; i < states.size(); ++i)
      if (states[i].name == defaultState) index = static_cast<int>(i);
    if (index < 0) {
      Unknown("state " + defaultState);
      // An unknown default state is recorded, and the first state stands in for it.
      index = 0;
    }
  }
  Enter(index, 0.f);
}

void Animator::OnDisable() {
  // The reset itself waits for the next OnEnable. Values can still be read until then, but those
  // set in the meantime are replaced by the defaults.
  if (!keepAnimatorStateOnDisable) needsReset_ = true;
}

// Applies the mode the animator starts with, so that the matching hook is left out from the
// beginning.
void Animator::Awake() { SetUpdateMode(updateMode_); }

void Animator::SetUpdateMode(AnimatorUpdateMode mode) {
  updateMode_ = mode;
  // The mode needs just one of the two hooks. Update and FixedUpdate test the mode as well, so a
  // frame is not advanced twice.
  SkipHooks(mode == AnimatorUpdateMode::AnimatePhysics ? kHookUpdate : kHookFixedUpdate);
}

void Animator::Update() {
  if (updateMode_ == AnimatorUpdateMode::AnimatePhysics) return;
  const Time& t = world()->time();
  Frame(updateMode_ == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::FixedUpdate() {
  if (updateMode_ != AnimatorUpdateMode::AnimatePhysics) return;
  Frame(world()->time().fixedDeltaTime);
}

// a renamed node would stop a pose silently
void Animator::Validate(Validation& v) const {
  // Checks the paths of every state's clip, while Rebind sees only those of the state being
  // entered. A missing component is not reported here; Rebind lists it in unboundPaths_.
  for (const AnimatorState& st : states) {
    if (!st.clip) continue;
    for (const AnimationChannel& ch : st.clip->channels)
      if (!ch.path.empty() && !transform().Find(ch.path))
        v.Problem("animator state \"" + st.name + "\" animates \"" + ch.path + "\", which is not below the animator");
  }
}

ENGINE_COMPONENT(Animator);
ENGINE_ASSET(AnimationClip);

}  // namespace engine
