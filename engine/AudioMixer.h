// The audio mixer: a tree of groups under one master, each with a volume in decibels; a group's
// volume can be exposed under a name and then changed at run time (per world: the asset itself
// is shared and never changes).
//
//   {"type": "AudioMixer", "groups": [
//     {"name": "Master"},
//     {"name": "Music", "parent": "Master", "exposedVolume": "MusicVolume"},
//     {"name": "SFX", "parent": "Master", "volume": -3, "exposedVolume": "SFXVolume"}]}
//
// Volumes run from -80 dB (silence; anything lower is silence as well, so -100 is a common "off")
// to +20 dB.
#pragma once
#include "engine/FieldTraitsFwd.h"
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Content.h"

namespace engine {

struct AudioMixerGroupDef {
  std::string name;
  std::string parent;          // empty only for the master, the first group
  float volume = 0.f;          // dB
  std::string exposedVolume;   // name of the parameter that drives this volume; empty = none
  template <class V> void VisitFields(V& v) {
    v("name", name);
    v("parent", parent);
    v("volume", volume);
    v("exposedVolume", exposedVolume);
  }
};

// The groups in authored order, each parent before its children (checked when read).
struct AudioMixerGroupList {
  std::vector<AudioMixerGroupDef> list;
  std::vector<int> parents;  // index of each group's parent, -1 for the master
  // Empty when the list is a valid tree, else what is wrong.
  std::string Resolve();
};

class AudioMixer;

// A reference to one group of a mixer; in content {"mixer": {"asset": "audio/mixer.json"}, "group": "SFX"}.
class AudioMixerGroup {
 public:
  AudioMixerGroup() = default;
  AudioMixerGroup(std::shared_ptr<const AudioMixer> mixer, int index) : audioMixer(std::move(mixer)), index(index) {}
  std::shared_ptr<const AudioMixer> audioMixer;
  int index = -1;
  std::string name() const;
  explicit operator bool() const { return audioMixer && index >= 0; }
  bool operator==(const AudioMixerGroup& o) const { return audioMixer == o.audioMixer && index == o.index; }
};

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
 public:
  // A mixer made in code; throws AuthoringError when the groups do not form a tree.
  static std::shared_ptr<AudioMixer> Create(std::vector<AudioMixerGroupDef> groups);

  AudioMixerGroupList groups;

  size_t groupCount() const { return groups.list.size(); }
  const AudioMixerGroupDef& group(size_t i) const { return groups.list[i]; }
  int parentOf(size_t i) const { return groups.parents[i]; }
  // The group of that name, or an empty reference.
  AudioMixerGroup FindGroup(std::string_view name) const;
  // Index of the group whose volume the exposed parameter drives, or -1.
  int ExposedGroup(std::string_view parameter) const;

  // Exposed parameters in the current world's mix. SetFloat and GetFloat are false for a name
  // that is not exposed; GetFloat gives the authored volume until something was set.
  bool SetFloat(std::string_view parameter, float value) const;
  bool GetFloat(std::string_view parameter, float& value) const;
  bool ClearFloat(std::string_view parameter) const;

  template <class V> void VisitFields(V& v) { v("groups", groups); }
};

// Decibels to a linear gain: -80 dB and below is silence, +20 dB the top.
float DecibelsToGain(float db);

// Content forms of the two custom field types (defined in AudioMixer.cpp).
template <>
struct FieldTraits<AudioMixerGroupList, void> {
  static void Copy(AudioMixerGroupList& d, const AudioMixerGroupList& s, const CloneContext&);
  static void Read(AudioMixerGroupList& d, const Json& j, ReadContext& ctx);
  static void Write(const AudioMixerGroupList& s, Json& j, const WriteContext& ctx);
};
template <>
struct FieldTraits<AudioMixerGroup, void> {
  static void Copy(AudioMixerGroup& d, const AudioMixerGroup& s, const CloneContext&);
  static void Read(AudioMixerGroup& d, const Json& j, ReadContext& ctx);
  static void Write(const AudioMixerGroup& s, Json& j, const WriteContext& ctx);
};

}  // namespace engine
