#include "library/scan_status.h"

#include <utility>

namespace axo::library {

ScanProgress ScanStatus::Snapshot() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void ScanStatus::Begin() {
  std::lock_guard lock(mutex_);
  progress_ = ScanProgress{};
  progress_.status = kStatusReading;
}

void ScanStatus::SetStatus(const char* status) {
  std::lock_guard lock(mutex_);
  progress_.status = status;
}

void ScanStatus::SetFileName(std::string name) {
  std::lock_guard lock(mutex_);
  progress_.file_name = std::move(name);
}

void ScanStatus::FolderWalked() {
  std::lock_guard lock(mutex_);
  ++progress_.folders_walked;
}

void ScanStatus::FileFound() {
  std::lock_guard lock(mutex_);
  ++progress_.files_found;
}

void ScanStatus::FileHandled(bool inserted) {
  std::lock_guard lock(mutex_);
  ++progress_.files_handled;
  if (inserted) ++progress_.rows_inserted;
}

}  // namespace axo::library
