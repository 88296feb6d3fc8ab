// Where frame-index cache files live and what they are called: never beside the music; inside
// the portable folder in portable mode, else in the user's cache folder. Deleting them is safe.
#pragma once

#include <string>
#include <string_view>

#include "platform/data_folder.h"

namespace axo::mp3 {

// "<program folder>portable/cache/frame-index/" when the program folder holds the "portable"
// directory, else "$XDG_CACHE_HOME/AXO/frame-index/" (default "~/.cache/AXO/frame-index/"); "" when
// no absolute folder can be named. Nothing is created.
std::string FrameIndexCacheFolderName(const std::string& program_folder,
                                      const EnvironmentLookup& environment);
// The same folder, created when missing; "" when it cannot be named or made.
std::string FrameIndexCacheFolderFor(const std::string& program_folder,
                                     const EnvironmentLookup& environment);
// The created folder for the running program and its environment.
std::string FrameIndexCacheFolder();

// The cache file of one MP3 file: the folder plus a 128-bit hash of its canonical path (symbolic
// links, "." and ".." resolved) and of the device and inode the path names, so a file of the same
// name elsewhere, or a new file put in its place, gets a cache of its own. "" when the MP3 file
// cannot be resolved.
std::string FrameIndexCachePath(const std::string& folder, const std::string& mp3_path);

// The path with symbolic links, "." and ".." resolved; "" when it cannot be resolved.
std::string CanonicalPath(const std::string& path);

// The cache name for a resolved MP3 file, without the folder.
std::string FrameIndexCacheName(const std::string& canonical_path, unsigned long long device,
                                unsigned long long inode);

// Beside each cache file, "<cache file><kOwnerSuffix>" holds the canonical path of its MP3 file.
constexpr std::string_view kCacheSuffix = ".ridx";
constexpr std::string_view kOwnerSuffix = ".path";

}  // namespace axo::mp3
