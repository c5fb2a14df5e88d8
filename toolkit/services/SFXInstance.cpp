// Sound instances: self-removal and pitch steps.
#include "toolkit/services/SFXInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit {

SFXInstance::Scales& SFXInstance::scales() { return engine::CurrentWorld().Service<Scales>(); }

void SFXInstance::Awake() {
  if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
}

void SFXInstance::Update() {
  if (autoDestroyOnEnd && (!audioSource || !audioSource->isPlaying())) world()->Destroy(&gameObject());
}

void SFXInstance::OnDisable() {
  // While the scene is edited a destroy would be immediate, inside the very switch-off that
  // called us: the object is left alone then.
  if (autoDestroyOnEnd && world()->playing() && !gameObject().IsDestroyed()) world()->Destroy(&gameObject());
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
  if (audioSource) audioSource->pitch = static_cast<float>(std::pow(1.06, semitoneCount));
}

void SFXInstance::RisingPitchShiftingScale(const std::vector<int>& scale, int count) {
  int64_t n = 0;
  if (!scale.empty() && count > 0) {
    // whole turns of the scale at once, so a large count costs no more than a small one
    const auto len = static_cast<int64_t>(scale.size());
    int64_t turn = 0;
    for (int s : scale) turn += s;
    n = turn * (count / len);
    for (int64_t i = 0; i < count % len; ++i) n += scale[static_cast<size_t>(i)];
  }
  n = std::clamp<int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  RisingPitchShiftingSemiTone(static_cast<int>(n));
}

ENGINE_COMPONENT(SFXInstance);

}  // namespace Nerak::Toolkit
