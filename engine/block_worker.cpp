#include "engine/block_worker.h"

#include "engine/streaming_copy.h"

namespace axo {

BlockWorker::BlockWorker(int channels, CoreLease helper, Consume consume)
    : channels_(channels),
      ring_(kBlocks, kBlockDoubles),
      helper_(std::move(helper)),
      consume_(std::move(consume)) {
  thread_ = std::thread([this] {
    while (const RingBlock* block = ring_.BeginRead()) {
      consume_(block->samples.data(), static_cast<size_t>(block->count / channels_));
      ring_.Release();
    }
  });
}

void BlockWorker::Add(const double* samples, size_t frames) {
  RingBlock* block = ring_.BeginWrite();
  if (block == nullptr) return;
  // Handed over whole, as measuring per block depends on the blocks; a block larger than the
  // load's grows its place in the ring (and may throw bad_alloc, as the slot's own buffers may).
  const size_t doubles = channels_ * frames;
  if (block->samples.size() < doubles) block->samples.resize(doubles);
  CopyStreaming(samples, doubles, block->samples.data());
  block->count = static_cast<int>(doubles);
  ring_.Commit();
}

void BlockWorker::Finish() {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
}

}  // namespace axo
