// Watches the library's root folders with inotify while the player runs and says when files of
// the library's extensions were added, removed, renamed or written, once the changes have
// settled: a file still being written (a copy in progress) holds the signal until it is closed.
// Its own thread; every member may be called from any thread.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace axo::library {

struct FolderWatchSettings {
  std::vector<std::string> roots;
  std::vector<std::string> extensions;  // ".flac", ".mp3"
  int settle_ms = 500;                  // quiet time after the last change
  int stalled_write_ms = 30'000;        // a file open for writing this long without a change
};

class FolderWatcher {
 public:
  explicit FolderWatcher(FolderWatchSettings settings);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Watches every folder under the roots and starts the thread. Returns the roots that cannot be
  // watched (missing, or on a file system whose changes inotify does not see, such as a network
  // share), which are left out, and those with more folders than the system lets us watch.
  std::vector<std::string> Start();
  void Stop();

  // True once after each batch of changes has settled.
  bool TakeChanged() { return changed_.exchange(false); }

 private:
  class Loop;

  const FolderWatchSettings settings_;
  int inotify_ = -1;
  int wake_ = -1;  // an eventfd that ends the thread
  std::thread thread_;
  std::atomic<bool> changed_{false};
};

}  // namespace axo::library
