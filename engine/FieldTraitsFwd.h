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

// Field traits of an enumeration written by name in content; define them in the source with
// ENGINE_NAMED_ENUM_DEFINE (engine/Serialize.h).
#define ENGINE_NAMED_ENUM_TRAITS(E)                                                      \
  template <>                                                                          \
  struct FieldTraits<E, void> {                                                        \
    static void Copy(E& d, const E& s, const CloneContext&) { d = s; }                 \
    static void Read(E& d, const nlohmann::ordered_json& j, ReadContext& ctx);         \
    static void Write(const E& s, nlohmann::ordered_json& j, const WriteContext& ctx); \
  };
