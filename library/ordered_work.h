// A bounded window of paths in the order a walk found them: several workers read rows out of
// order, one inserter receives them in the walk's order. The window bounds the memory a scan of
// any size holds. Every member may be called from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "library/file_stamps.h"
#include "library/library_row.h"

namespace axo::library {

// A path as a worker stated it before reading it.
struct PathStamp {
  std::string path;
  FileStamp stamp;
};

class OrderedWork {
 public:
  explicit OrderedWork(size_t window);

  // The walker: adds a path, waiting while the window is full. False once cancelled.
  bool Push(std::string path);
  // The walker: no more paths come.
  void EndOfInput();

  // A worker: the next path nobody has taken, with its place. False once the input has ended and
  // everything is taken, or once cancelled.
  bool Take(size_t* place, std::string* path);
  // A worker: the result for a place from Take; none for a file without a row. The stamp, none
  // when the worker took none, goes to the inserter with it.
  void Complete(size_t place, std::optional<LibraryRow> row,
                std::optional<PathStamp> stamp = std::nullopt);

  // The inserter: the result of the oldest place, waiting until it is complete, and its stamp
  // when `stamp` is given. False at the end of the input or once cancelled.
  bool Next(std::optional<LibraryRow>* row, std::optional<PathStamp>* stamp = nullptr);

  // The inserter: whether Next would return at once.
  bool NextIsReady();

  // Wakes and ends every waiting call; all later calls return false at once.
  void Cancel();

 private:
  struct Item {
    std::string path;
    bool taken = false;
    bool complete = false;
    std::optional<LibraryRow> row;
    std::optional<PathStamp> stamp;
  };

  bool NextReady() const;  // under the mutex

  const size_t window_;
  std::mutex mutex_;
  std::condition_variable room_;      // the walker waits for it
  std::condition_variable work_;      // workers wait for a path
  std::condition_variable complete_;  // the inserter waits for the oldest result
  std::deque<Item> items_;            // items_[0] has place first_place_
  size_t first_place_ = 0;
  size_t next_untaken_ = 0;  // index into items_
  bool input_ended_ = false;
  bool cancelled_ = false;
};

}  // namespace axo::library
