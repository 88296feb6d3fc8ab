// Tag values by key; keys compare ignoring ASCII case, values are UTF-8 as read.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace axo {

class TagMap {
 public:
  // Replaces an existing value, so the last value stored for a key wins.
  void Set(std::string_view key, std::string_view value);
  // Stores only when the key is absent, so the first value wins.
  void SetIfAbsent(std::string_view key, std::string_view value);
  bool Has(std::string_view key) const;
  // The stored value, "" when absent; valid until the key is set again.
  const char* Get(std::string_view key) const;
  size_t Size() const { return entries_.size(); }

 private:
  // Index of the first entry not below `key`.
  size_t LowerBound(std::string_view key) const;

  std::vector<std::pair<std::string, std::string>> entries_;  // sorted by case-folded key
};

}  // namespace axo
