// Mixer groups: checking the tree, group references in content, exposed parameters.
#include "engine/AudioMixer.h"

#include <cmath>

#include "engine/Audio.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

// Checks mixer groups, finds them by name or exposed parameter, and converts between group
// references and their content form. Resolve turns parent names into indices and runs whenever a
// list is read or passed to Create, so lookups can count on one master and on parents that precede
// their children. A reference holds the mixer and an index in memory but is written with the
// group's name. Run-time parameter changes go to the current world's audio system, which leaves
// the shared asset as authored.
float DecibelsToGain(float db) {
  if (!(db > -80.f)) return 0.f;  // NaN is silence too
  if (db > 20.f) db = 20.f;
  // 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1. At -80 dB the formula would still give
  // 0.0001, hence the early return of true zero.
  return std::pow(10.f, db / 20.f);
}

std::string AudioMixerGroupList::Resolve() {
  // Sized before any check, so parents matches list in length even when an error is returned. A
  // list changed later needs Resolve again, since parentOf reads this vector.
  parents.assign(list.size(), -1);
  if (list.empty()) return "a mixer needs at least its master group";
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& g = list[i];
    if (g.name.empty()) return "group " + std::to_string(i) + " has no name";
    for (size_t k = 0; k < i; ++k) {
      if (list[k].name == g.name) return "two groups are named \"" + g.name + "\"";
      // Groups that expose nothing all have an empty name here, which must not count as a clash.
      if (!g.exposedVolume.empty() && list[k].exposedVolume == g.exposedVolume)
        return "two groups expose the parameter \"" + g.exposedVolume + "\"";
    }
    if (!std::isfinite(g.volume)) return "group \"" + g.name + "\" has a volume that is not a number";
    if (i == 0) {
      if (!g.parent.empty()) return "the first group is the master and has no parent";
      continue;
    }
    if (g.parent.empty()) return "group \"" + g.name + "\" needs a parent (only the first group is the master)";
    int p = -1;
    // Searching only earlier groups rules out cycles and self-parenting. For Master, then Music
    // under Master, then Drums under Music, parents becomes -1, 0, 1.
    for (size_t k = 0; k < i; ++k)
      if (list[k].name == g.parent) p = static_cast<int>(k);
    if (p < 0)
      return "group \"" + g.name + "\" names the parent \"" + g.parent + "\", which is not a group listed before it";
    parents[i] = p;
  }
  return {};
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::vector<AudioMixerGroupDef> groups) {
  auto m = std::make_shared<AudioMixer>();
  m->assetType = TypeRegistry::FindByType(typeid(AudioMixer));
  m->groups.list = std::move(groups);
  if (std::string why = m->groups.Resolve(); !why.empty()) throw AuthoringError("audio mixer: " + why);
  return m;
}

AudioMixerGroup AudioMixer::FindGroup(std::string_view name) const {
  // The reference shares ownership of the mixer. If no shared_ptr owns this mixer, lock() gives
  // null and the reference tests as empty.
  for (size_t i = 0; i < groups.list.size(); ++i)
    if (groups.list[i].name == name) return AudioMixerGroup(weak_from_this().lock(), static_cast<int>(i));
  return {};
}

int AudioMixer::ExposedGroup(std::string_view parameter) const {
  // An empty name would otherwise match the first group that exposes nothing.
  if (parameter.empty()) return -1;
  for (size_t i = 0; i < groups.list.size(); ++i)
    if (groups.list[i].exposedVolume == parameter) return static_cast<int>(i);
  return -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) const {
  return CurrentWorld().audio().SetFloat(*this, parameter, value);
}
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  return CurrentWorld().audio().GetFloat(*this, parameter, value);
}
bool AudioMixer::ClearFloat(std::string_view parameter) const {
  return CurrentWorld().audio().ClearFloat(*this, parameter);
}

std::string AudioMixerGroup::name() const {
  // The public constructor accepts any index, so the upper bound is checked here as well.
  if (!*this || static_cast<size_t>(index) >= audioMixer->groupCount()) return {};
  return audioMixer->group(static_cast<size_t>(index)).name;
}

// ---------------------------------------------------------------- content forms

void FieldTraits<AudioMixerGroupList, void>::Copy(AudioMixerGroupList& d, const AudioMixerGroupList& s,
                                                  const CloneContext&) {
  d = s;
}

void FieldTraits<AudioMixerGroupList, void>::Read(AudioMixerGroupList& d, const Json& j, ReadContext& ctx) {
  FieldTraits<std::vector<AudioMixerGroupDef>>::Read(d.list, j, ctx);
  // The parent indices are not part of the content; they are rebuilt from the names on each read.
  if (std::string why = d.Resolve(); !why.empty()) ctx.Fail(why);
}

void FieldTraits<AudioMixerGroupList, void>::Write(const AudioMixerGroupList& s, Json& j, const WriteContext& ctx) {
  FieldTraits<std::vector<AudioMixerGroupDef>>::Write(s.list, j, ctx);
}

void FieldTraits<AudioMixerGroup, void>::Copy(AudioMixerGroup& d, const AudioMixerGroup& s, const CloneContext&) {
  d = s;
}

void FieldTraits<AudioMixerGroup, void>::Read(AudioMixerGroup& d, const Json& j, ReadContext& ctx) {
  d = AudioMixerGroup{};
  if (j.is_null()) return;
  // The contains tests come before j["group"], because indexing a const object with a missing key
  // is not allowed. The size test rejects extra members.
  if (!j.is_object() || !j.contains("mixer") || !j.contains("group") || j.size() != 2 || !j["group"].is_string())
    ctx.Fail("expected null or {\"mixer\": {\"asset\": \"file\"}, \"group\": \"name\"}, found " + JsonKind(j));
  std::shared_ptr<const AudioMixer> mixer;
  {
    // The inner block ends this scope before the group is looked up, so an error there is reported
    // under "group" alone.
    ReadContext::Scope s(ctx, "mixer");
    FieldTraits<std::shared_ptr<const AudioMixer>>::Read(mixer, j["mixer"], ctx);
    if (!mixer) ctx.Fail("a group reference needs its mixer");
  }
  std::string name = j["group"].get<std::string>();
  d = mixer->FindGroup(name);
  if (!d) {
    std::string known;
    for (auto& g : mixer->groups.list) known += (known.empty() ? "" : ", ") + g.name;
    ReadContext::Scope s(ctx, "group");
    ctx.Fail("the mixer has no group \"" + name + "\" (groups: " + known + ")");
  }
}

void FieldTraits<AudioMixerGroup, void>::Write(const AudioMixerGroup& s, Json& j, const WriteContext& ctx) {
  if (!s) {
    j = nullptr;
    return;
  }
  Json m;
  FieldTraits<std::shared_ptr<const AudioMixer>>::Write(s.audioMixer, m, ctx);
  // Writing the name instead of the index keeps the reference right when groups are reordered in
  // the mixer's file.
  j = Json{{"mixer", m}, {"group", s.name()}};
}

ENGINE_ASSET(AudioMixer);

}  // namespace engine
