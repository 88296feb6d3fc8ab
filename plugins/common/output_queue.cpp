#include "plugins/common/output_queue.h"

#include <algorithm>
#include <cstring>

namespace axo {

double* OutputQueue::Append(size_t count) {
  if (offset_ >= size_) Clear();
  if (size_ + count > capacity_) Reserve(std::max(size_ + count, capacity_ * 2));
  double* room = data_.get() + size_;
  size_ += count;
  return room;
}

void OutputQueue::Append(const double* values, size_t count) {
  if (count == 0) return;
  std::memcpy(Append(count), values, count * sizeof(double));
}

size_t OutputQueue::Read(double* dest, size_t count) {
  const size_t available = Available();
  if (available < count) {
    if (available > 0) std::memcpy(dest, data_.get() + offset_, available * sizeof(double));
    Clear();
    return available;
  }
  if (count > 0) std::memcpy(dest, data_.get() + offset_, count * sizeof(double));
  offset_ += count;
  if (offset_ > 0 && offset_ * 2 >= size_) {
    const size_t unread = size_ - offset_;
    std::memmove(data_.get(), data_.get() + offset_, unread * sizeof(double));
    size_ = unread;
    offset_ = 0;
  }
  return count;
}

void OutputQueue::Reserve(size_t capacity) {
  std::unique_ptr<double[]> grown(new double[capacity]);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_ * sizeof(double));
  data_ = std::move(grown);
  capacity_ = capacity;
}

}  // namespace axo
