#include "engine/block_ring.h"

namespace axo {

BlockRing::BlockRing(size_t blocks, size_t doubles_per_block) : blocks_(blocks < 1 ? 1 : blocks) {
  for (RingBlock& block : blocks_) block.samples.resize(doubles_per_block);
}

RingBlock* BlockRing::BeginWrite() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || written_ - read_ < blocks_.size(); });
  if (closed_) return nullptr;
  // Only the producer touches the block between here and Commit.
  return &blocks_[written_ % blocks_.size()];
}

void BlockRing::Commit() {
  {
    std::lock_guard lock(mutex_);
    ++written_;
  }
  changed_.notify_all();
}

const RingBlock* BlockRing::BeginRead() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return closed_ || written_ != read_; });
  if (written_ == read_) return nullptr;
  return &blocks_[read_ % blocks_.size()];
}

void BlockRing::Release() {
  {
    std::lock_guard lock(mutex_);
    ++read_;
  }
  changed_.notify_all();
}

void BlockRing::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

}  // namespace axo
