#include "engine/mix_ring.h"

#include <algorithm>

namespace axo {

MixRing::MixRing(size_t capacity_frames)
    : capacity_(std::max<size_t>(capacity_frames, 1)), samples_(2 * capacity_) {}

int32_t MixRing::To24Bit(double sample) {
  constexpr double kFullScale = 8388607.0;
  const double scaled = std::clamp(sample * kFullScale, -kFullScale, kFullScale);
  // Halves round away from zero; inline, unlike lrint's call. NaN fails the test and gives 0.
  if (!(scaled == scaled)) return 0;
  return static_cast<int32_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

void MixRing::Write(const double* mix, size_t frames, int channels) {
  if (!armed_.load(std::memory_order_acquire) || frames == 0 || channels < 2) return;
  const uint64_t head = head_.load(std::memory_order_relaxed);
  const uint64_t tail = tail_.load(std::memory_order_acquire);
  const size_t room = capacity_ - static_cast<size_t>(head - tail);
  const size_t take = std::min(frames, room);
  for (size_t f = 0; f < take; ++f) {
    int32_t* to = &samples_[2 * ((head + f) % capacity_)];
    to[0] = To24Bit(mix[f * channels]);
    to[1] = To24Bit(mix[f * channels + 1]);
  }
  head_.store(head + take, std::memory_order_release);
  written_.fetch_add(static_cast<int64_t>(take), std::memory_order_relaxed);
  if (take < frames) {
    dropped_.fetch_add(static_cast<int64_t>(frames - take), std::memory_order_relaxed);
    overruns_.fetch_add(1, std::memory_order_relaxed);
  }
}

const int32_t* MixRing::Peek(size_t* frames) const {
  const uint64_t tail = tail_.load(std::memory_order_relaxed);
  const uint64_t head = head_.load(std::memory_order_acquire);
  const size_t start = static_cast<size_t>(tail % capacity_);
  *frames = std::min(static_cast<size_t>(head - tail), capacity_ - start);
  return &samples_[2 * start];
}

void MixRing::Consume(size_t frames) { tail_.fetch_add(frames, std::memory_order_release); }

void MixRing::Arm() {
  tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release);
  written_.store(0, std::memory_order_relaxed);
  dropped_.store(0, std::memory_order_relaxed);
  overruns_.store(0, std::memory_order_relaxed);
  armed_.store(true, std::memory_order_release);
}

}  // namespace axo
