// Counted items keyed by item type: rewards, set counts, cost tests and payments. Counts are
// 64-bit and wrap like two's complement instead of overflowing. The inventory never saves itself;
// its owner saves after changing it.
#pragma once
#include <cstdint>

#include "engine/Math.h"
#include "toolkit/data/SerializableDictionary.h"
#include "toolkit/data/TransactionUnit.h"

namespace Nerak::Toolkit::Inventory {

template <class TUType>
class Inventory : public SerializableDictionary<TUType, int64_t> {
  using Base = SerializableDictionary<TUType, int64_t>;

 public:
  // The stored count, or 0 without creating an entry.
  int64_t GetCount(const TUType& type) const {
    const int64_t* v = Base::Find(type);
    return v ? *v : 0;
  }
  // No bound and no sign check: a negative count lowers the stored one, below zero if need be.
  void AddReward(const TUType& tuType, int64_t count) {
    if (int64_t* v = Base::Find(tuType))
      *v = engine::WrapAdd(*v, count);
    else
      Base::Add(tuType, count);
  }
  void AddReward(const TransactionUnit<TUType>& tu) { AddReward(tu.type, tu.count); }
  template <class T>
  void AddRewards(const TransactionUnitList<T>& rewards) {
    for (const auto& tu : rewards.content) AddReward(tu);
  }
  void SetCount(const TUType& type, int64_t count) { Base::Set(type, count); }
  bool HasCost(const TransactionUnit<TUType>& tu) const {
    if (tu.count == 0) return true;
    const int64_t* v = Base::Find(tu.type);
    return v && *v >= tu.count;
  }
  bool PayCost(const TransactionUnit<TUType>& tu) {
    if (tu.count == 0) return true;
    if (!HasCost(tu)) return false;
    int64_t* v = Base::Find(tu.type);
    *v = engine::WrapSub(*v, tu.count);
    return true;
  }
};

}  // namespace Nerak::Toolkit::Inventory
