// Difficulty pools written inline in tests: {element, weight} pairs.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/core/GameDefs.h"

inline std::vector<DifficultyPoolElem> Pool(std::initializer_list<std::pair<int32_t, int32_t>> elems) {
  std::vector<DifficultyPoolElem> out;
  for (auto [e, w] : elems) {
    DifficultyPoolElem d;
    d.element = e;
    d.weight = w;
    out.push_back(d);
  }
  return out;
}
