#include "engine/background_load.h"

#include <utility>

namespace axo {

BackgroundLoad::~BackgroundLoad() {
  if (thread_.joinable()) thread_.join();
}

bool BackgroundLoad::Begin(const std::string& path, int number) {
  if (busy()) return false;
  if (thread_.joinable()) thread_.join();
  cancelled_ = false;
  done_.store(false, std::memory_order_release);
  try {
    thread_ = std::thread(&BackgroundLoad::Open, this, path, number);
  } catch (...) {
    // No thread to open on: the file opens here.
    Open(path, number);
  }
  return true;
}

void BackgroundLoad::Open(std::string path, int number) {
  const TrackLoader::LoadResult result = loader_.LoadFileInto(path.c_str(), number);
  if (result == TrackLoader::LoadResult::kCannotOpen) {
    std::lock_guard lock(failed_mutex_);
    failure_ = FailedOpen{std::move(path), number};
  }
  // A cancel that came while the file opened found no pending load to end; this one does. One
  // that comes after this look finds the pending load itself.
  if (result == TrackLoader::LoadResult::kLoading && cancelled_.load()) loader_.Cancel();
  done_.store(true, std::memory_order_release);
}

void BackgroundLoad::Cancel() {
  cancelled_ = true;
  loader_.Cancel();
}

std::optional<BackgroundLoad::FailedOpen> BackgroundLoad::TakeFailure() {
  std::lock_guard lock(failed_mutex_);
  return std::exchange(failure_, std::nullopt);
}

}  // namespace axo
