// Item-type key of the inventory: a category (an enumeration) and a string id. An absent id and
// the empty id are different keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Nerak::Toolkit::Inventory {

// Polymorphic root so that Equals can be asked of any key kind.
class TUTypeStrIdBase {
 public:
  virtual ~TUTypeStrIdBase() = default;
};

template <class EnumType>
class TUTypeStrId : public TUTypeStrIdBase {
  static_assert(std::is_enum_v<EnumType>, "TUTypeStrId is keyed by an enumeration");

 public:
  using Enum = EnumType;

  EnumType type{};
  std::optional<std::string> id;  // none is "absent", distinct from ""

  TUTypeStrId() = default;
  TUTypeStrId(EnumType type, std::optional<std::string> id) : type(type), id(std::move(id)) {}

  // False for none and for a key of another kind.
  virtual bool Equals(const TUTypeStrIdBase* obj) const {
    auto* o = dynamic_cast<const TUTypeStrId*>(obj);
    return o && Equals(*o);
  }
  bool Equals(const TUTypeStrId& o) const { return type == o.type && id == o.id; }

  virtual size_t GetHashCode() const {
    using U = std::underlying_type_t<EnumType>;
    size_t h = std::hash<U>{}(static_cast<U>(type));
    size_t idHash = id ? std::hash<std::string>{}(*id) : static_cast<size_t>(0x5bd1e995u);
    return h ^ (idHash + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  }

  // The reference forms of the operators: the same object or both absent are equal, exactly one
  // absent is not, otherwise Equals.
  static bool Same(const TUTypeStrId* a, const TUTypeStrId* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return a->Equals(*b);
  }

  friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) { return Same(&a, &b); }
  friend bool operator!=(const TUTypeStrId& a, const TUTypeStrId& b) { return !Same(&a, &b); }
};

}  // namespace Nerak::Toolkit::Inventory
