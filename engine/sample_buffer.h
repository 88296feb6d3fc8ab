// A grow-only byte buffer: growing keeps the contents, nothing ever shrinks it, so a slot reuses
// its memory from file to file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace axo {

class SampleBuffer {
 public:
  SampleBuffer() = default;
  SampleBuffer(const SampleBuffer&) = delete;
  SampleBuffer& operator=(const SampleBuffer&) = delete;
  ~SampleBuffer();

  // Makes the capacity at least `bytes`; false (and the buffer unchanged) when memory is short.
  bool Grow(uint64_t bytes);

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  uint64_t capacity() const { return capacity_; }

 private:
  void AdviseLargePages();

  uint8_t* data_ = nullptr;
  uint64_t capacity_ = 0;
};

}  // namespace axo
