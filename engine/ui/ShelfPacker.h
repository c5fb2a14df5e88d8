// Packs rectangles into pages in rows (shelves), tallest first: simple, and close to tight for
// the interface's pictures and glyphs, which are much alike in height.
#pragma once
#include <algorithm>
#include <vector>

namespace engine {

struct ShelfItem {
  int width = 0, height = 0;
  int page = 0, x = 0, y = 0;  // filled by PackShelves
};

// Places every item (each at most maxSize on a side) on pages of `width` × at most maxSize;
// returns the height each page needs. Items keep their order in `items`.
inline std::vector<int> PackShelves(std::vector<ShelfItem>& items, int width, int maxSize) {
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return items[a].height > items[b].height; });
  std::vector<int> heights(1, 0);
  int x = 0, y = 0, shelf = 0, page = 0;
  for (size_t k : order) {
    ShelfItem& it = items[k];
    if (x + it.width > width) {  // next shelf
      y += shelf;
      x = 0;
      shelf = 0;
    }
    if (y + it.height > maxSize) {  // next page
      ++page;
      heights.push_back(0);
      x = y = shelf = 0;
    }
    it.page = page;
    it.x = x;
    it.y = y;
    x += it.width;
    shelf = std::max(shelf, it.height);
    heights[static_cast<size_t>(page)] = std::max(heights[static_cast<size_t>(page)], y + shelf);
  }
  return heights;
}

// The smallest power of two at least v (and at least 1).
inline int NextPowerOfTwo(int v) {
  int p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

// A page width for these items: the narrowest power of two from 256 up that keeps the first page
// no taller than it is wide, capped at maxSize.
inline int ChooseShelfWidth(std::vector<ShelfItem> items, int maxSize) {
  int widest = 1;
  for (auto& it : items) widest = std::max(widest, it.width);
  for (int w = std::max(256, NextPowerOfTwo(widest)); w < maxSize; w *= 2) {
    auto h = PackShelves(items, w, maxSize);
    if (h.size() == 1 && h[0] <= w) return w;
  }
  return maxSize;
}

}  // namespace engine
