// Where frame-index cache files live: the user's cache folder, never beside the music.
#pragma once

#include <string>

namespace axo::mp3 {

// "$XDG_CACHE_HOME/AXO/frame-index/" (default "~/.cache/AXO/frame-index/"), created when missing;
// "" when neither variable gives an absolute folder or the folder cannot be made.
std::string FrameIndexCacheFolder();

// The cache file of one MP3 path: the folder plus a 128-bit hash of the path's bytes.
std::string FrameIndexCachePath(const std::string& folder, const std::string& mp3_path);

}  // namespace axo::mp3
