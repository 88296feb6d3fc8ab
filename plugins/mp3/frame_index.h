// The process-wide registry of frame indexes, one per MP3 path (compared byte for byte), shared
// by the sources open on that path. Large files keep their offsets in a cache file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/buffered_reader.h"
#include "plugins/mp3/frame_scanner.h"

namespace axo::mp3 {

// Files of this size and more keep their index in a cache file.
constexpr int64_t kCachedIndexMinimumSize = 12582912;

struct FrameIndex {
  std::string path;
  int ref_count = 0;  // under the registry's lock
  std::mutex lock;    // guards lookups through cache_reader, and `filled`
  std::condition_variable filled_changed;
  bool filled = false;  // the fields below are set; until then only the filling thread reads them
  int64_t frame_count = 0;
  std::vector<int64_t> frame_offsets;  // when the index lives in memory
  BufferedReader cache_reader;         // when it lives in the cache file
  bool cached = false;
  int64_t entries_offset = 0;
  int64_t mp3_size = 0;
  Trims trims;  // stored, not applied

  // Whether it holds frames a source can use.
  bool HasUsableFrames() const;
};

// Returns the entry for `path`, creating it with a scan through `reader` (or from a valid cache
// file) when none is registered. The scan runs outside the registry's lock, so that sources of
// different files open in parallel (the library scanner's threads); a source of the same file
// waits for that scan and shares its entry.
FrameIndex* GetFrameIndex(const std::string& path, BufferedReader* reader);
void ReleaseFrameIndex(FrameIndex* entry);
// Byte offset of the first frame; 0 when the index holds no usable frames.
int64_t FirstFrameOffset(FrameIndex* entry);

}  // namespace axo::mp3
