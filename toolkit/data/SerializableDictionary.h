// A map that keeps its entries in the order their keys were first added and that the JSON
// serializer writes and reads as two parallel lists, `keys` and `values`. Its JSON form lives in
// toolkit/data/DataSerialize.h so that this header stays light.
#pragma once
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Nerak::Toolkit {

// A save-file text that cannot become the record it claims to be. Deliberately not an
// engine::AuthoringError: the tolerant reader keeps defaults for authoring errors in single
// members, whereas a broken dictionary must fail the whole load so the file can be kept aside.
class SerializationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tag of every SerializableDictionary, so the serializer recognises the types derived from it.
struct SerializableDictionaryBase {};

// Keys hash through their own GetHashCode() when they have one.
template <class K>
struct KeyHash {
  size_t operator()(const K& k) const {
    if constexpr (requires { k.GetHashCode(); })
      return static_cast<size_t>(k.GetHashCode());
    else
      return std::hash<K>{}(k);
  }
};

template <class TKey, class TValue>
class SerializableDictionary : public SerializableDictionaryBase {
 public:
  using key_type = TKey;
  using mapped_type = TValue;
  using Entry = std::pair<TKey, TValue>;

  // Transfer form for the serializer only: filled just before writing, turned back into entries
  // just after reading. Mutable because writing a const dictionary still has to fill them.
  mutable std::vector<TKey> keys;
  mutable std::vector<TValue> values;

  size_t Count() const { return entries_.size(); }
  bool ContainsKey(const TKey& key) const { return index_.find(key) != index_.end(); }
  const TValue* Find(const TKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  TValue* Find(const TKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool TryGetValue(const TKey& key, TValue& out) const {
    const TValue* v = Find(key);
    if (v) out = *v;
    return v != nullptr;
  }
  // Adds a new entry; a key already present is an error (std::invalid_argument).
  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added.");
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  // The value of `key`, created with TValue's default when absent.
  TValue& operator[](const TKey& key) {
    if (TValue* v = Find(key)) return *v;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, TValue{});
    return entries_.back().second;
  }
  void Set(const TKey& key, TValue value) { (*this)[key] = std::move(value); }
  bool Remove(const TKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    Reindex();
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  // Entries in the order their keys were first added.
  const std::vector<Entry>& Entries() const { return entries_; }
  typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  // Serializer hooks.
  void OnBeforeSerialize() const {
    keys.clear();
    values.clear();
    keys.reserve(entries_.size());
    values.reserve(entries_.size());
    for (auto& [k, v] : entries_) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // Throws SerializationError when the lists differ in length or repeat a key.
  void OnAfterDeserialize() {
    Clear();
    if (keys.size() != values.size())
      throw SerializationError("there are " + std::to_string(keys.size()) + " keys and " +
                               std::to_string(values.size()) +
                               " values after deserialization. Make sure that both key and value types are "
                               "serializable.");
    entries_.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      if (ContainsKey(keys[i]))
        throw SerializationError("the key at position " + std::to_string(i) +
                                 " is already in the dictionary after deserialization: keys must be unique.");
      index_.emplace(keys[i], entries_.size());
      entries_.emplace_back(keys[i], values[i]);
    }
  }

  bool operator==(const SerializableDictionary& o) const { return entries_ == o.entries_; }

 private:
  void Reindex() {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
  }
  std::vector<Entry> entries_;
  std::unordered_map<TKey, size_t, KeyHash<TKey>> index_;
};

}  // namespace Nerak::Toolkit
