// A load whose file is opened on a thread of its own, so that the windows never wait for a disk
// (a plug-in that scans a whole MP3 file, a sleeping drive, a damaged file the plug-in gives up
// on): from Begin until the opening has ended the load is "opening", and then it is the loader's
// pending load like any other. A file that does not open is told once by TakeFailure. Driven
// from one thread (the user-interface thread).
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/track_loader.h"

namespace axo {

class BackgroundLoad {
 public:
  explicit BackgroundLoad(TrackLoader& loader) : loader_(loader) {}
  BackgroundLoad(const BackgroundLoad&) = delete;
  BackgroundLoad& operator=(const BackgroundLoad&) = delete;
  // Waits for an opening still under way.
  ~BackgroundLoad();

  // Starts opening `path` for track `number` (TrackLoader::LoadFileInto). False, starting
  // nothing, while an earlier opening runs.
  bool Begin(const std::string& path, int number);
  // An opening runs, cancelled or not.
  bool busy() const { return !done_.load(std::memory_order_acquire); }
  // An opening runs and has not been cancelled: the load is under way.
  bool opening() const { return busy() && !cancelled_.load(); }
  // Ends the load, while it opens or once it reads: its number keeps what it held, or is empty.
  void Cancel();
  // A file that no plug-in opened, once: its path and the track it was for.
  struct FailedOpen {
    std::string path;
    int track_number = 0;
  };
  std::optional<FailedOpen> TakeFailure();

 private:
  void Open(std::string path, int number);

  TrackLoader& loader_;
  std::thread thread_;
  std::atomic<bool> done_{true};
  std::atomic<bool> cancelled_{false};
  std::mutex failed_mutex_;
  std::optional<FailedOpen> failure_;
};

}  // namespace axo
