// A count of one item type (a reward to grant or a cost to test and pay), and a list of them.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace Nerak::Toolkit::Inventory {

template <class TUType>
class TransactionUnit {
 public:
  TUType type{};
  int64_t count = 0;

  TransactionUnit() = default;
  TransactionUnit(TUType type, int64_t count) : type(std::move(type)), count(count) {}

  template <class V> void VisitFields(V& v) {
    v("type", type);
    v("count", count);
  }
};

// `TUType` here is a transaction-unit class such as a TransactionUnit over some key.
template <class TUType>
class TransactionUnitList {
 public:
  std::vector<TUType> content;

  template <class V> void VisitFields(V& v) { v("content", content); }
};

}  // namespace Nerak::Toolkit::Inventory
