#include "engine/sample_buffer.h"

#include <cstdlib>

namespace axo {

SampleBuffer::~SampleBuffer() { std::free(data_); }

bool SampleBuffer::Grow(uint64_t bytes) {
  if (bytes <= capacity_) return true;
  if (bytes > SIZE_MAX) return false;
  // realloc keeps the contents and, unlike a new buffer plus a copy, needs no second block when
  // the allocator can extend in place.
  void* grown = std::realloc(data_, static_cast<size_t>(bytes));
  if (grown == nullptr) return false;
  data_ = static_cast<uint8_t*>(grown);
  capacity_ = bytes;
  return true;
}

}  // namespace axo
