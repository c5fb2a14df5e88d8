// An axis-aligned rectangle: position of its minimum corner and its size.
#pragma once
#include <algorithm>

#include "engine/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Rect() = default;
  Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMax(Vector2 mn, Vector2 mx) { return Rect(mn.x, mn.y, mx.x - mn.x, mx.y - mn.y); }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Minimum edges inside, maximum edges outside, so two rectangles that share an edge never
  // both hold a point on it.
  bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
  }
  Rect Intersect(const Rect& o) const {
    Vector2 mn = glm::max(min(), o.min()), mx = glm::min(max(), o.max());
    return MinMax(mn, glm::max(mn, mx));
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
