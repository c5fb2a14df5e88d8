// Corner cutting, iteration by iteration.
#include "game/track/Chaikin.h"

using engine::Vector3;

namespace {
// Both cut points without a temporary list: the hot path of level building.
inline void Cut(const Vector3& a, const Vector3& b, float ratio, Vector3& q, Vector3& r) {
  // Keeps q on a's side of the middle and r on b's; otherwise the two points would come out in
  // reverse order along the segment.
  float t = ratio > 0.5f ? 1.f - ratio : ratio;
  q = engine::Lerp(a, b, t);
  r = engine::Lerp(b, a, t);
}
}  // namespace

std::vector<Vector3> Chaikin::chaikin_cut(const Vector3& a, const Vector3& b, float ratio) {
  Vector3 q, r;
  Cut(a, b, ratio, q, r);
  return {q, r};
}

std::vector<Vector3> Chaikin::chaikin(const std::vector<Vector3>& shape, float ratio, int32_t iterations, bool close) {
  std::vector<Vector3> current = shape;
  std::vector<Vector3> next;
  for (int32_t it = 0; it < iterations; ++it) {
    size_t n = current.size();
    // An open line has one segment fewer than points; the zero test keeps the unsigned n - 1 from
    // wrapping.
    size_t corners = close ? n : (n == 0 ? 0 : n - 1);
    next.clear();
    next.reserve(corners * 2 + 1);
    for (size_t i = 0; i < corners; ++i) {
      Vector3 q, r;
      Cut(current[i], current[(i + 1) % n], ratio, q, r);
      // Only the outer ends of an open line escape the cut: x values 0, 10, 20 at ratio 0.1 become
      // 0, 9, 11, 20.
      next.push_back(!close && i == 0 ? current[0] : q);
      next.push_back(!close && i == corners - 1 ? current[n - 1] : r);
    }
    // The next iteration counts this repeat as a point of its own, so 4 points grow to 9, then 19.
    if (close && !next.empty()) next.push_back(next.front());
    current.swap(next);
  }
  return current;
}

std::vector<Vector3> Chaikin::Open(const std::vector<Vector3>& input, const Def& def) {
  // A lone point has no segment, so the first iteration would return an empty line.
  if (input.size() == 1) return input;
  return chaikin(input, def.ratio, def.iterations, false);
}

std::vector<Vector3> Chaikin::Closed(const std::vector<Vector3>& input, const Def& def) {
  // A lone point would be joined to itself and become three equal points.
  if (input.size() == 1) return input;
  return chaikin(input, def.ratio, def.iterations, true);
}
