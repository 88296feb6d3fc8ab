#include "engine/track_map.h"

#include <algorithm>

namespace axo {

std::vector<TrackMap::Entry>::const_iterator TrackMap::LowerBound(int number) const {
  return std::lower_bound(entries_.begin(), entries_.end(), number,
                          [](const Entry& entry, int key) { return entry.first < key; });
}

Track* TrackMap::Find(int number) const {
  const auto it = LowerBound(number);
  return it != entries_.end() && it->first == number ? it->second.get() : nullptr;
}

std::unique_ptr<Track> TrackMap::Insert(int number, std::unique_ptr<Track> track) {
  const auto at = entries_.begin() + (LowerBound(number) - entries_.cbegin());
  if (at != entries_.end() && at->first == number) {
    std::swap(at->second, track);
    return track;
  }
  entries_.emplace(at, number, std::move(track));
  return nullptr;
}

std::unique_ptr<Track> TrackMap::Remove(int number) {
  const auto at = entries_.begin() + (LowerBound(number) - entries_.cbegin());
  if (at == entries_.end() || at->first != number) return nullptr;
  std::unique_ptr<Track> removed = std::move(at->second);
  entries_.erase(at);
  return removed;
}

}  // namespace axo
