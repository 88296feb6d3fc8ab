#include "engine/mix_ring.h"

#include <algorithm>

namespace axo {

MixRing::MixRing(size_t capacity_frames) : frames_(capacity_frames) {}

int32_t MixRing::To24Bit(double sample) {
  constexpr double kFullScale = 8388607.0;
  const double scaled = std::clamp(sample * kFullScale, -kFullScale, kFullScale);
  // Halves round away from zero; inline, unlike lrint's call. NaN fails the test and gives 0.
  if (!(scaled == scaled)) return 0;
  return static_cast<int32_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
}

void MixRing::Write(const double* mix, size_t frames, int channels) {
  if (!armed_.load(std::memory_order_acquire) || frames == 0 || channels < 2) return;
  const size_t taken = frames_.Push(frames, [mix, channels](int32_t* to, size_t f) {
    to[0] = To24Bit(mix[f * channels]);
    to[1] = To24Bit(mix[f * channels + 1]);
  });
  written_.fetch_add(static_cast<int64_t>(taken), std::memory_order_relaxed);
  if (taken < frames) {
    dropped_.fetch_add(static_cast<int64_t>(frames - taken), std::memory_order_relaxed);
    overruns_.fetch_add(1, std::memory_order_relaxed);
  }
}

void MixRing::Arm() {
  frames_.PopAll();
  written_.store(0, std::memory_order_relaxed);
  dropped_.store(0, std::memory_order_relaxed);
  overruns_.store(0, std::memory_order_relaxed);
  armed_.store(true, std::memory_order_release);
}

}  // namespace axo
