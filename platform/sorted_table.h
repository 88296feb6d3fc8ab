// An array of (key, value) pairs kept sorted by key and searched by binary search. Inserting a key
// that is present replaces its value. Used for the plug-in tables and the track map.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace axo {

template <typename Key, typename Value, typename Less = std::less<Key>>
class SortedTable {
 public:
  using Pair = std::pair<Key, Value>;

  // Returns true when the key was new, false when an existing value was replaced.
  bool Insert(Key key, Value value) {
    auto it = LowerBound(key);
    if (it != pairs_.end() && !less_(key, it->first)) {
      it->second = std::move(value);
      return false;
    }
    pairs_.insert(it, Pair(std::move(key), std::move(value)));
    return true;
  }

  Value* Find(const Key& key) {
    auto it = LowerBound(key);
    return it != pairs_.end() && !less_(key, it->first) ? &it->second : nullptr;
  }

  const Value* Find(const Key& key) const { return const_cast<SortedTable*>(this)->Find(key); }

  // Returns true when the key was present; its value is destroyed.
  bool Remove(const Key& key) {
    auto it = LowerBound(key);
    if (it == pairs_.end() || less_(key, it->first)) return false;
    pairs_.erase(it);
    return true;
  }

  void Clear() { pairs_.clear(); }
  size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }

  // Pairs in ascending key order.
  auto begin() const { return pairs_.begin(); }
  auto end() const { return pairs_.end(); }
  auto begin() { return pairs_.begin(); }
  auto end() { return pairs_.end(); }

 private:
  typename std::vector<Pair>::iterator LowerBound(const Key& key) {
    return std::lower_bound(
        pairs_.begin(), pairs_.end(), key,
        [this](const Pair& pair, const Key& k) { return less_(pair.first, k); });
  }

  std::vector<Pair> pairs_;
  [[no_unique_address]] Less less_;
};

}  // namespace axo
