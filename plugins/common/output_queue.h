// The decoded stream waiting for ReadSamples: doubles with a read offset.
#pragma once

#include <cstddef>
#include <memory>

namespace axo {

class OutputQueue {
 public:
  // Whole doubles after the read offset.
  size_t Available() const { return size_ - offset_; }
  // Doubles held, consumed ones before the read offset included.
  size_t Stored() const { return size_; }

  // Room for `count` doubles at the end, valid until the next call on the queue; the caller fills
  // all of it. A fully read queue is emptied first.
  double* Append(size_t count);
  void Append(const double* values, size_t count);

  // ReadSamples' copy rule: fewer than `count` available → all of them and the queue is emptied;
  // otherwise `count`, and once half of the stored doubles are consumed the unread tail moves to
  // the front (not on every read). Returns the doubles copied.
  size_t Read(double* dest, size_t count);

  void Clear() { size_ = offset_ = 0; }

 private:
  void Reserve(size_t capacity);

  std::unique_ptr<double[]> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
  size_t offset_ = 0;
};

}  // namespace axo
