#include "engine/decode_ahead.h"

#include <algorithm>

namespace axo {

DecodeAhead::DecodeAhead(MediaSource& source, int read_doubles, std::atomic<int>& progress,
                         CoreLease helper, int reads_per_block)
    : source_(source),
      reader_(source),
      progress_(progress),
      read_doubles_(read_doubles),
      reads_per_block_(std::max(reads_per_block, 1)),
      ring_(helper.granted() ? kBlocks : 0,
            helper.granted() ? static_cast<size_t>(read_doubles_) * reads_per_block_ : 0),
      helper_(std::move(helper)) {
  if (helper_.granted()) {
    thread_ = std::thread([this] { ReadAhead(); });
  } else {
    own_.samples.resize(static_cast<size_t>(read_doubles_) * reads_per_block_);
  }
}

DecodeAhead::~DecodeAhead() {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
}

bool DecodeAhead::ReadInto(RingBlock& block) {
  block.count = 0;
  // Every read has room for a whole `read_doubles_`, so the source sees what it would see with one
  // read per block.
  for (int i = 0; i < reads_per_block_; ++i) {
    const int n = reader_.Read(block.samples.data() + block.count, read_doubles_);
    progress_.store(LoadPercent(source_.GetPosition(), source_.GetLength()),
                    std::memory_order_relaxed);
    if (n <= 0) break;
    block.count += n;
  }
  return block.count > 0;
}

void DecodeAhead::ReadAhead() {
  try {
    while (RingBlock* block = ring_.BeginWrite()) {
      if (!ReadInto(*block)) break;
      ring_.Commit();
    }
  } catch (...) {
    failure_ = std::current_exception();
  }
  ring_.Close();
}

const RingBlock* DecodeAhead::Next() {
  if (!thread_.joinable()) {
    return ReadInto(own_) ? &own_ : nullptr;
  }
  const RingBlock* block = ring_.BeginRead();
  // The ring's lock orders failure_ before the close that ended the blocks.
  if (block == nullptr && failure_) std::rethrow_exception(failure_);
  return block;
}

void DecodeAhead::Release() {
  if (thread_.joinable()) ring_.Release();
}

}  // namespace axo
