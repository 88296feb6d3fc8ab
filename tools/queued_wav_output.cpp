#include "tools/queued_wav_output.h"

#include <algorithm>

namespace axo::tool {
namespace {

// Small mixes (the last frames go one at a time) are gathered into blocks at least this large.
constexpr size_t kMinBlockDoubles = 65536;

}  // namespace

QueuedWavOutput::QueuedWavOutput(WavOutput& wav, int max_frames, CoreLease helper)
    : wav_(wav),
      channels_(static_cast<size_t>(wav.channels())),
      block_doubles_(
          std::max(kMinBlockDoubles, channels_ * static_cast<size_t>(std::max(max_frames, 1)))),
      ring_(helper.granted() ? kBlocks : 0, helper.granted() ? block_doubles_ : 0),
      helper_(std::move(helper)),
      threaded_(helper_.granted()) {
  if (threaded_) {
    thread_ = std::thread([this] { WriteQueued(); });
  } else {
    own_.resize(block_doubles_);
  }
}

QueuedWavOutput::~QueuedWavOutput() { Drain(); }

double* QueuedWavOutput::Room(int frames) {
  if (failed_.load(std::memory_order_relaxed)) return nullptr;
  if (!threaded_) return own_.data();
  const size_t wanted = channels_ * static_cast<size_t>(std::max(frames, 0));
  if (filling_ != nullptr && filling_->count + wanted > block_doubles_) {
    ring_.Commit();
    filling_ = nullptr;
  }
  if (filling_ == nullptr) {
    filling_ = ring_.BeginWrite();
    if (filling_ == nullptr) return nullptr;  // the writer failed and closed the ring
    filling_->count = 0;
  }
  return filling_->samples.data() + filling_->count;
}

void QueuedWavOutput::Commit(int frames) {
  if (!threaded_) {
    if (!wav_.Write(own_.data(), static_cast<size_t>(frames))) failed_ = true;
    return;
  }
  if (filling_ != nullptr) filling_->count += static_cast<int>(channels_) * frames;
}

bool QueuedWavOutput::Drain() {
  if (thread_.joinable()) {
    if (filling_ != nullptr && filling_->count > 0) ring_.Commit();
    filling_ = nullptr;
    ring_.Close();
    thread_.join();
  }
  return !failed_.load(std::memory_order_relaxed);
}

void QueuedWavOutput::WriteQueued() {
  while (const RingBlock* block = ring_.BeginRead()) {
    const bool written =
        wav_.Write(block->samples.data(), static_cast<size_t>(block->count) / channels_);
    ring_.Release();
    if (!written) {
      failed_ = true;
      ring_.Close();
      return;
    }
  }
}

}  // namespace axo::tool
