#include "plugins/common/tag_map.h"

#include <algorithm>

#include "platform/ascii_case.h"

namespace axo {

size_t TagMap::LowerBound(std::string_view key) const {
  const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [](const auto& entry, std::string_view k) {
                                     return CompareIgnoringAsciiCase(entry.first, k) < 0;
                                   });
  return static_cast<size_t>(it - entries_.begin());
}

void TagMap::Set(std::string_view key, std::string_view value) {
  const size_t at = LowerBound(key);
  if (at < entries_.size() && CompareIgnoringAsciiCase(entries_[at].first, key) == 0) {
    entries_[at].second.assign(value);
    return;
  }
  entries_.emplace(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::string(key),
                   std::string(value));
}

void TagMap::SetIfAbsent(std::string_view key, std::string_view value) {
  if (!Has(key)) Set(key, value);
}

bool TagMap::Has(std::string_view key) const {
  const size_t at = LowerBound(key);
  return at < entries_.size() && CompareIgnoringAsciiCase(entries_[at].first, key) == 0;
}

const char* TagMap::Get(std::string_view key) const {
  const size_t at = LowerBound(key);
  if (at < entries_.size() && CompareIgnoringAsciiCase(entries_[at].first, key) == 0) {
    return entries_[at].second.c_str();
  }
  return "";
}

}  // namespace axo
