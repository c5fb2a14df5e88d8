// Weighted draws from authored pools. The first positive-weight element wins one value more than
// its weight (the draw includes 0 and the total), which authored odds are tuned against.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Content.h"
#include "engine/Random.h"

namespace Nerak::Toolkit {

template <class T>
struct RandomPoolElement {
  T element{};
  int32_t weight = 1;  // below 1: never drawn
  template <class V> void VisitFields(V& v) {
    v("element", element);
    v("weight", weight);
  }
};

struct RandomPoolUtils {
  // Sum of every weight, zero and negative ones included (64-bit: authored weights cannot overflow it).
  // Pools hold elements by value or by pointer (a null pointer is an absent element).
  template <class E>
  static int64_t getPoolMaxValue(const std::vector<E>& pool) {
    int64_t total = 0;
    for (const E& e : pool)
      if (auto* p = Deref(e)) total += p->weight;
    return total;
  }

  // One draw in [0, total], always (also for an empty pool), then the weighted walk; the default
  // value of the element type when nothing can be drawn.
  template <class E>
  static auto DrawElementFromPool(engine::Random& generator, const std::vector<E>& pool) {
    int64_t total = getPoolMaxValue(pool);
    if (total <= -2)
      throw engine::AuthoringError("weighted pool: the weights sum to " + std::to_string(total) +
                                   ", which leaves nothing to draw from; make the weights sum to at least -1");
    if (total >= std::numeric_limits<int32_t>::max())
      throw engine::AuthoringError("weighted pool: the weights sum to " + std::to_string(total) +
                                   ", more than a draw can cover; use smaller weights");
    int32_t r = generator.Next(0, static_cast<int32_t>(total + 1));
    return PickFromPool(pool, r);
  }

  // The walk of a draw for a given value r.
  template <class E>
  static auto PickFromPool(const std::vector<E>& pool, int64_t r) {
    using Elem = std::remove_cvref_t<decltype(Deref(std::declval<const E&>())->element)>;
    int64_t sum = 0;
    for (const E& e : pool) {
      auto* p = Deref(e);
      if (!p || p->weight < 1) continue;
      sum += p->weight;
      if (sum >= r) return Elem(p->element);
    }
    return Elem{};
  }

 private:
  template <class E>
  static const auto* Deref(const E& e) {
    if constexpr (std::is_pointer_v<E>)
      return e;
    else
      return &e;
  }
};

}  // namespace Nerak::Toolkit
