// A short-lived sound object: plays its source once and removes itself when the sound ends or
// the object is switched off. Also raises the pitch by semitones or along a scale, for rising
// pickup sounds.
#pragma once
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace Nerak::Toolkit {

class SFXInstance : public engine::Component {
 public:
  bool autoDestroyOnEnd = true;
  engine::Ref<engine::AudioSource> audioSource;  // taken from its own object at creation when empty

  // The class-wide lists of semitone steps, per world (callers may change them).
  struct Scales {
    std::vector<int> majorScale{2, 2, 1, 2, 2, 2, 1};
    std::vector<int> majorScaleMirrored{2, 2, 1, 2, 2, 2, 1, -1, -2, -2, -2, -1, -2, -2};
    std::vector<int> majorScaleLoop{2, 2, 1, 2, 2, 2, -13};
    std::vector<int> test{2, 2, 1, -5, 0, 2, 2, 1, 2, -7};
  };
  static Scales& scales();
  static std::vector<int>& majorScale() { return scales().majorScale; }
  static std::vector<int>& majorScaleMirrored() { return scales().majorScaleMirrored; }
  static std::vector<int>& majorScaleLoop() { return scales().majorScaleLoop; }
  static std::vector<int>& test() { return scales().test; }

  // Pitch = 1.06 to the power of the count.
  void RisingPitchShiftingSemiTone(int semitoneCount);
  // The sum of the first `count` steps of the scale (repeating it as needed), as semitones.
  void RisingPitchShiftingScale(const std::vector<int>& scale, int count);

  void Awake() override;
  void Update() override;
  void OnDisable() override;

  template <class V> void VisitFields(V& v) {
    v("autoDestroyOnEnd", autoDestroyOnEnd);
    v("audioSource", audioSource);
  }
  template <class C> static void VisitCalls(C& c) {
    c("RisingPitchShiftingSemiTone", &SFXInstance::RisingPitchShiftingSemiTone);
  }
};

}  // namespace Nerak::Toolkit
