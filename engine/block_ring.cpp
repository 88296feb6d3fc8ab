#include "engine/block_ring.h"

#include <algorithm>

namespace axo {

BlockRing::BlockRing(size_t blocks, size_t doubles_per_block)
    : blocks_(std::max<size_t>(blocks, 1)), batch_(std::max<size_t>(blocks_.size() / 2, 1)) {
  for (RingBlock& block : blocks_) block.samples.resize(doubles_per_block);
}

RingBlock* BlockRing::BeginWrite() {
  std::unique_lock lock(mutex_);
  if (!closed_ && Filled() == blocks_.size()) {
    producer_waits_ = true;
    room_.wait(lock, [this] { return closed_ || blocks_.size() - Filled() >= batch_; });
    producer_waits_ = false;
  }
  if (closed_) return nullptr;
  // Only the producer touches the block between here and Commit.
  return &blocks_[written_ % blocks_.size()];
}

void BlockRing::Commit() {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    ++written_;
    wake = consumer_waits_ && Filled() == batch_;
  }
  if (wake) filled_.notify_one();
}

const RingBlock* BlockRing::BeginRead() {
  std::unique_lock lock(mutex_);
  if (!closed_ && Filled() == 0) {
    consumer_waits_ = true;
    filled_.wait(lock, [this] { return closed_ || Filled() >= batch_; });
    consumer_waits_ = false;
  }
  if (Filled() == 0) return nullptr;
  return &blocks_[read_ % blocks_.size()];
}

void BlockRing::Release() {
  bool wake;
  {
    std::lock_guard lock(mutex_);
    ++read_;
    wake = producer_waits_ && blocks_.size() - Filled() == batch_;
  }
  if (wake) room_.notify_one();
}

void BlockRing::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  room_.notify_all();
  filled_.notify_all();
}

}  // namespace axo
