// The TrackMap: (track number, Track) pairs sorted by number, searched by binary search. Changed
// with render_lock held only. Removing or replacing a pair hands the old Track back to the caller,
// which retires it through MixSnapshots instead of destroying it at once.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/track.h"

namespace axo {

class TrackMap {
 public:
  using Entry = std::pair<int, std::unique_ptr<Track>>;

  Track* Find(int number) const;
  // Returns the Track that was under the number, if any.
  std::unique_ptr<Track> Insert(int number, std::unique_ptr<Track> track);
  std::unique_ptr<Track> Remove(int number);

  size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry>::const_iterator LowerBound(int number) const;

  std::vector<Entry> entries_;
};

}  // namespace axo
