// Declarations for headers that specialise engine::FieldTraits for their own field types without
// pulling in the JSON library; the definitions go in their sources, which include engine/Serialize.h.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
template <class T, class Enable> struct FieldTraits;
struct CloneContext;
struct ReadContext;
struct WriteContext;
}  // namespace engine
