// One rendered block of interleaved stereo doubles with a read offset. Its storage grows on the
// render thread only; the mixing thread only reads, advances and empties it.
#pragma once

#include <cstddef>
#include <vector>

namespace axo {

class SampleBlock {
 public:
  // Appends `count` doubles; a block read to its end is emptied first.
  void Add(const double* samples, size_t count);
  // Moves the read offset on, clamped to the data; a block read to its end is emptied. Blocks are
  // only ever filled while nobody reads them, so the unread part never needs moving to the front.
  void Advance(size_t count);
  void Empty() { size_ = offset_ = 0; }

  size_t unread() const { return size_ - offset_; }
  const double* unread_data() const { return data_.data() + offset_; }
  double* unread_data() { return data_.data() + offset_; }

  SampleBlock* next = nullptr;  // link inside the queue or the free pool that holds the block

 private:
  std::vector<double> data_;
  size_t size_ = 0;    // doubles stored
  size_t offset_ = 0;  // doubles read
};

}  // namespace axo
