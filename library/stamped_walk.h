// The files an update compares with what it stored: the files WalkMediaFiles visits under each
// root, each with its stamp, found by several threads. On a warm cache the calls, not the disk,
// take the time, so folders are listed side by side and each entry is stated through its folder's
// open descriptor instead of by its whole path.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "library/file_stamps.h"
#include "library/text_store.h"

namespace axo::library {

struct StampedFile {
  std::string_view path;
  FileStamp stamp;
  int64_t times_reached = 0;  // once per root it lies under, a root listed twice twice
};
struct StampedFiles {
  TextStore paths;  // what the files' paths view
  std::vector<StampedFile> files;
};

struct StampedWalkSettings {
  unsigned threads = 1;  // listing folders, the calling one included
  // Called first on each thread the walk starts; may be empty.
  std::function<void()> prepare_thread;
};

// What WalkMediaFiles(root, extensions, ...) visits for each root in turn, less the files that
// cannot be stated, each path once, ordered as std::string orders them: the same paths (a folder
// reached twice under one root, through a link, by the path the one-thread walk enters it by). A
// cancel (checked per folder and per entry) ends it with what was found so far.
StampedFiles WalkAndStampMediaFiles(const std::vector<std::string>& roots,
                                    const std::vector<std::string>& extensions,
                                    const StampedWalkSettings& settings,
                                    const std::atomic<bool>& cancel);

}  // namespace axo::library
