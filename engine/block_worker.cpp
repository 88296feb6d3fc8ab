#include "engine/block_worker.h"

#include <cstring>

namespace axo {

BlockWorker::BlockWorker(int first_channel, int channels, CoreLease helper, Consume consume)
    : first_channel_(first_channel),
      channels_(channels),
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
  if (channels_ == 2) {
    std::memcpy(block->samples.data(), samples, doubles * sizeof(double));
  } else {
    for (size_t i = 0; i < frames; ++i) block->samples[i] = samples[2 * i + first_channel_];
  }
  block->count = static_cast<int>(doubles);
  ring_.Commit();
}

void BlockWorker::Finish() {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
}

}  // namespace axo
