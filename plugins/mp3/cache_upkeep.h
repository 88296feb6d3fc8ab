// Keeps the frame-index cache folder bounded: every cache file names its MP3 file in an owner
// file beside it, so caches of files that are gone can be told apart and dropped; the rest are
// dropped least recently used first once they take more than the limit. Anything in the folder
// may be deleted at any time: a missing cache is only a new scan.
#pragma once

#include <cstdint>
#include <string>

namespace axo::mp3 {

// What the cache files of one folder may take together.
constexpr int64_t kFrameIndexCacheLimit = int64_t{128} << 20;

// Records the canonical path of the MP3 file `cache_path` belongs to; false when it cannot.
bool WriteCacheOwner(const std::string& cache_path, const std::string& canonical_mp3);

// Marks a cache as used now, so that trimming takes it last.
void TouchCache(const std::string& cache_path);

// Removes the temporary files that interrupted cache writes of finished processes left behind.
void RemoveStaleCacheTemporaries(const std::string& folder);
// The same in the running program's cache folder, when it exists (the plug-in's start-up).
void RemoveStaleCacheTemporariesAtStart();

// Drops every cache of `folder` whose MP3 file no longer exists, was replaced, or is not recorded,
// then the least recently used ones until the rest take at most `limit` bytes. The cache named
// `keep` (just written) stays whatever its size.
void TrimFrameIndexCache(const std::string& folder, int64_t limit, const std::string& keep);

}  // namespace axo::mp3
