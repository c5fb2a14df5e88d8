// Where content sits in a rectangle: text alignment and a layout group's child alignment.
#pragma once
#include "engine/FieldTraitsFwd.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};
// 0 left, 0.5 centre, 1 right; 0 bottom, 0.5 middle, 1 top.
inline float AnchorX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) * 0.5f; }
inline float AnchorY(TextAnchor a) { return 1.f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f; }

ENGINE_NAMED_ENUM_TRAITS(TextAnchor)

}  // namespace engine
