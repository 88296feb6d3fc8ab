#include "library/ordered_work.h"

#include <utility>

namespace axo::library {

OrderedWork::OrderedWork(size_t window) : window_(window > 0 ? window : 1) {}

bool OrderedWork::Push(std::string path) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return cancelled_ || items_.size() < window_; });
  if (cancelled_) return false;
  Item item;
  item.path = std::move(path);
  items_.push_back(std::move(item));
  work_.notify_one();
  return true;
}

void OrderedWork::EndOfInput() {
  std::lock_guard lock(mutex_);
  input_ended_ = true;
  work_.notify_all();
  complete_.notify_all();
}

bool OrderedWork::Take(size_t* place, std::string* path) {
  std::unique_lock lock(mutex_);
  work_.wait(lock, [this] { return cancelled_ || next_untaken_ < items_.size() || input_ended_; });
  if (cancelled_ || next_untaken_ >= items_.size()) return false;
  Item& item = items_[next_untaken_];
  item.taken = true;
  *place = first_place_ + next_untaken_;
  *path = std::move(item.path);
  ++next_untaken_;
  return true;
}

void OrderedWork::Complete(size_t place, std::optional<LibraryRow> row,
                           std::optional<PathStamp> stamp) {
  std::lock_guard lock(mutex_);
  if (cancelled_ || place < first_place_) return;
  Item& item = items_[place - first_place_];
  item.row = std::move(row);
  item.stamp = std::move(stamp);
  item.complete = true;
  if (place == first_place_) complete_.notify_one();
}

bool OrderedWork::NextReady() const {
  return cancelled_ || (!items_.empty() && items_.front().complete) ||
         (items_.empty() && input_ended_);
}

bool OrderedWork::NextIsReady() {
  std::lock_guard lock(mutex_);
  return NextReady();
}

bool OrderedWork::Next(std::optional<LibraryRow>* row, std::optional<PathStamp>* stamp) {
  std::unique_lock lock(mutex_);
  complete_.wait(lock, [this] { return NextReady(); });
  if (cancelled_ || items_.empty()) return false;
  *row = std::move(items_.front().row);
  if (stamp != nullptr) *stamp = std::move(items_.front().stamp);
  items_.pop_front();
  ++first_place_;
  --next_untaken_;
  room_.notify_one();
  return true;
}

void OrderedWork::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  room_.notify_all();
  work_.notify_all();
  complete_.notify_all();
}

}  // namespace axo::library
