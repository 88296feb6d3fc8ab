// A fixed ring of sample blocks from one producer thread to one consumer thread, in order. Its
// memory is allocated once: the producer waits while every block is full, the consumer while
// none is. A side that had to wait sleeps until half the ring is there for it (room or blocks),
// so that the threads wake each other once per half ring rather than once per block. Close ends
// it from either side: the producer gets no more room, the consumer still gets the blocks already
// filled.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace axo {

struct RingBlock {
  std::vector<double> samples;  // sized once to the ring's block size
  int count = 0;                // doubles filled
};

class BlockRing {
 public:
  BlockRing(size_t blocks, size_t doubles_per_block);
  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;

  // Producer: the next empty block (waits for room), null once closed; Commit publishes it.
  RingBlock* BeginWrite();
  void Commit();
  // Consumer: the oldest filled block (waits for one), null once closed and drained; Release
  // hands it back.
  const RingBlock* BeginRead();
  void Release();

  void Close();

 private:
  size_t Filled() const { return written_ - read_; }

  std::mutex mutex_;
  std::condition_variable room_;    // the producer waits on it
  std::condition_variable filled_;  // the consumer waits on it
  std::vector<RingBlock> blocks_;
  const size_t batch_;  // blocks of room or of samples a waiting side waits for
  size_t written_ = 0;  // blocks committed so far
  size_t read_ = 0;     // blocks released so far
  bool producer_waits_ = false;
  bool consumer_waits_ = false;
  bool closed_ = false;
};

}  // namespace axo
