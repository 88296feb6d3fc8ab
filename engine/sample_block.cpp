#include "engine/sample_block.h"

#include <algorithm>

namespace axo {

void SampleBlock::Add(const double* samples, size_t count) {
  if (offset_ >= size_) Empty();
  if (data_.size() < size_ + count) data_.resize(size_ + count);
  std::copy(samples, samples + count, data_.begin() + size_);
  size_ += count;
}

void SampleBlock::Advance(size_t count) {
  offset_ = std::min(size_, offset_ + count);
  if (offset_ == size_) Empty();
}

}  // namespace axo
