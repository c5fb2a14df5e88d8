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

// Field traits of an enum that content writes by name (inside namespace engine). The source defines
// them with ENGINE_ENUM_NAMES (engine/Serialize.h).
#define ENGINE_ENUM_BY_NAME(E)                                           \
  template <>                                                            \
  struct FieldTraits<E, void> {                                          \
    static void Copy(E& d, const E& s, const CloneContext&) { d = s; }   \
    static void Read(E& d, const Json& j, ReadContext& ctx);             \
    static void Write(const E& s, Json& j, const WriteContext& ctx);     \
  };
