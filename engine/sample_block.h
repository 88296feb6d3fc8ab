// One rendered block of interleaved stereo doubles with a read offset. Its storage grows on the
// render thread only; the mixing thread only reads, advances and empties it.
#pragma once

#include <cstddef>
#include <vector>

namespace axo {

class SampleBlock {
 public:
  // Where the block's audio lies in the Track's slot: the slot position, in frames, just before its
  // first frame, and how far each of its frames moves that position (the tempo; negative when the
  // slot was read backwards).
  struct Source {
    double start = 0.0;
    double step = 1.0;
  };

  // Appends `count` doubles; a block read to its end is emptied first.
  void Add(const double* samples, size_t count);
  // Moves the read offset on, clamped to the data; a block read to its end is emptied. Blocks are
  // only ever filled while nobody reads them, so the unread part never needs moving to the front.
  void Advance(size_t count);
  void Empty() { size_ = offset_ = 0; }

  void set_source(const Source& source) { source_ = source; }
  // The slot position once `count` more of the unread doubles have been mixed.
  double SourceAfter(size_t count) const {
    return source_.start + source_.step * static_cast<double>((offset_ + count) / 2);
  }

  size_t unread() const { return size_ - offset_; }
  const double* unread_data() const { return data_.data() + offset_; }
  double* unread_data() { return data_.data() + offset_; }

  SampleBlock* next = nullptr;  // link inside the queue or the free pool that holds the block

 private:
  std::vector<double> data_;
  size_t size_ = 0;    // doubles stored
  size_t offset_ = 0;  // doubles read
  Source source_;
};

}  // namespace axo
