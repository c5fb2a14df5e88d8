// Chaikin corner cutting of polylines: the smoothing of every section's route.
#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Range.h"

struct Chaikin {
  struct Def {
    float ratio = 0.1f;  // fraction cut from each end of a segment; above 0.5 mirrors (0.7 acts as 0.3)
    int32_t iterations = 5;
    // each iteration doubles the points: ten turn a route into a thousand times its points
    static constexpr int32_t kMaxIterations = 10;
    template <class V> void VisitFields(V& v) {
      v("ratio", ratio);
      v("iterations", iterations, engine::Range{0, kMaxIterations});
    }
  };

  // Open polyline: keeps both end points exactly; n >= 2 points become 2(n - 1) per iteration.
  static std::vector<engine::Vector3> Open(const std::vector<engine::Vector3>& input, const Def& def);
  // Closed loop: n points become 2n + 1 per iteration, the last repeating the first.
  static std::vector<engine::Vector3> Closed(const std::vector<engine::Vector3>& input, const Def& def);
  static std::vector<engine::Vector3> chaikin(const std::vector<engine::Vector3>& shape, float ratio,
                                              int32_t iterations, bool close);
  // The two cut points of segment a-b: at fraction r from a, then at fraction r from b.
  static std::vector<engine::Vector3> chaikin_cut(const engine::Vector3& a, const engine::Vector3& b, float ratio);
};
