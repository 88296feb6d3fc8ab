#include "engine/decode_ahead.h"

namespace axo {

DecodeAhead::DecodeAhead(MediaSource& source, int block_doubles, std::atomic<int>& progress,
                         CoreLease helper)
    : source_(source),
      reader_(source),
      progress_(progress),
      ring_(helper.granted() ? kBlocks : 0, helper.granted() ? block_doubles : 0),
      helper_(std::move(helper)) {
  if (helper_.granted()) {
    thread_ = std::thread([this] { ReadAhead(); });
  } else {
    own_.samples.resize(block_doubles);
  }
}

DecodeAhead::~DecodeAhead() {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
}

bool DecodeAhead::ReadInto(RingBlock& block) {
  block.count = reader_.Read(block.samples.data(), static_cast<int>(block.samples.size()));
  progress_.store(LoadPercent(source_.GetPosition(), source_.GetLength()),
                  std::memory_order_relaxed);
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
