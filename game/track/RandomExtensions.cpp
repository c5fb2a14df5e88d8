// Seeded draws on the engine's generator.
#include "game/track/RandomExtensions.h"

#include <limits>

namespace Nerak::Toolkit {

RandomState RandomExtensions::Save(const engine::Random& generator) { return RandomState(generator.SaveState()); }

engine::Random RandomExtensions::Restore(const RandomState& state) { return engine::Random::RestoreState(state.State); }

bool RandomExtensions::Bool(engine::Random& generator) { return generator.NextDouble() >= 0.5; }

int32_t RandomExtensions::MinMax(engine::Random& generator, int32_t a, int32_t b) {
  if (a == b) return a;
  // 64-bit so that the whole int range (span 2^32) neither overflows nor divides by zero
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  int64_t span = hi - lo + 1;
  int64_t r = static_cast<int64_t>(generator.Next()) % span;
  return static_cast<int32_t>(lo + r);
}

float RandomExtensions::MinMax(engine::Random& generator, float min, float max) {
  double mn = min, mx = max;
  return static_cast<float>(mn + (mx - mn) * generator.NextDouble());
}

int32_t RandomExtensions::ListIndex(engine::Random& generator, int32_t listCount) {
  // listCount - 1 cannot overflow for a count; a negative count keeps the arithmetic defined
  int64_t last = static_cast<int64_t>(listCount) - 1;
  if (last < std::numeric_limits<int32_t>::min()) last = std::numeric_limits<int32_t>::min();
  return MinMax(generator, 0, static_cast<int32_t>(last));
}

int32_t RandomExtensions::CountOf(size_t n) {
  if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw engine::AuthoringError("ListIndex: the list has more elements than a draw can address");
  return static_cast<int32_t>(n);
}

}  // namespace Nerak::Toolkit
