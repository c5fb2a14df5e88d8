// Toolkit operations on the seeded generator: state capture and restore, coin flips, inclusive
// integer ranges and list picks. Replays depend on the exact number and order of draws made here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Content.h"
#include "engine/Random.h"

namespace Nerak::Toolkit {

// The captured state of a generator (opaque bytes).
struct RandomState {
  RandomState() = default;
  explicit RandomState(std::vector<uint8_t> state) : State(std::move(state)) {}
  std::vector<uint8_t> State;
};

struct RandomExtensions {
  static RandomState Save(const engine::Random& generator);
  // A generator that continues exactly where the saved one stood; bytes that are not a saved
  // state are refused with std::invalid_argument.
  static engine::Random Restore(const RandomState& state);

  // True when the next double is at least 0.5. One draw.
  static bool Bool(engine::Random& generator);
  // Uniform between the smaller and the larger bound, both inclusive. Equal bounds: no draw.
  static int32_t MinMax(engine::Random& generator, int32_t a, int32_t b);
  // min + (max - min) × next double, in [min, max). One draw.
  static float MinMax(engine::Random& generator, float min, float max);
  static int32_t ListIndex(engine::Random& generator, int32_t listCount);
  template <class C>
  static int32_t ListIndex(engine::Random& generator, const C& collection) {
    return ListIndex(generator, CountOf(collection.size()));
  }
  // The element at ListIndex; an empty list is an authoring error (nothing to pick from).
  template <class T>
  static const T& ListElem(engine::Random& generator, const std::vector<T>& list) {
    if (list.empty()) throw engine::AuthoringError("ListElem: cannot pick an element from an empty list");
    return list[static_cast<size_t>(ListIndex(generator, list))];
  }

 private:
  static int32_t CountOf(size_t n);
};

}  // namespace Nerak::Toolkit
