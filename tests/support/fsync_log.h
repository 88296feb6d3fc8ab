// Records what the process syncs: fsync is replaced for the whole test binary (link fsync_log.cpp
// into it), and each call notes the path of its descriptor before the real fsync runs.
#pragma once

#include <string>
#include <vector>

namespace axo::test {

// The paths synced since the previous call (or the start), oldest first; a folder's path has no
// trailing "/".
std::vector<std::string> TakeSyncedPaths();

}  // namespace axo::test
