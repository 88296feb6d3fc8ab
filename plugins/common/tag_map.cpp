#include "plugins/common/tag_map.h"

#include <algorithm>

namespace axo {

namespace {

unsigned char FoldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Byte-wise order of the case-folded keys.
int CompareKeys(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

size_t TagMap::LowerBound(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const auto& entry, std::string_view k) { return CompareKeys(entry.first, k) < 0; });
  return static_cast<size_t>(it - entries_.begin());
}

void TagMap::Set(std::string_view key, std::string_view value) {
  const size_t at = LowerBound(key);
  if (at < entries_.size() && CompareKeys(entries_[at].first, key) == 0) {
    entries_[at].second.assign(value);
    return;
  }
  entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::string(key), std::string(value));
}

void TagMap::SetIfAbsent(std::string_view key, std::string_view value) {
  if (!Has(key)) Set(key, value);
}

bool TagMap::Has(std::string_view key) const {
  const size_t at = LowerBound(key);
  return at < entries_.size() && CompareKeys(entries_[at].first, key) == 0;
}

const char* TagMap::Get(std::string_view key) const {
  const size_t at = LowerBound(key);
  if (at < entries_.size() && CompareKeys(entries_[at].first, key) == 0) return entries_[at].second.c_str();
  return "";
}

}  // namespace axo
