// Where in its slot a Track's audio was last mixed: written by the mixing thread alone after each
// block it takes from the queue, read by any thread. Position and flush count share one 64-bit
// word, so a reader never pairs a position with the wrong flush: what the mixer stores for audio
// that a flush has since dropped is recognised as such and not believed.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <optional>

namespace axo {

class HeardPosition {
 public:
  // Mixing thread: `frames` into the slot (the position just after the last frame mixed), for the
  // audio queued since the queue's flush number `flushes`.
  void Store(double frames, uint64_t flushes) {
    const double units = std::clamp(std::round(frames * kUnitsPerFrame), 0.0, kMaxUnits);
    word_.store((flushes & kFlushMask) << kPositionBits | static_cast<uint64_t>(units),
                std::memory_order_release);
  }

  // The position stored for the audio of flush number `flushes`; nothing when none was mixed since
  // that flush.
  std::optional<double> Load(uint64_t flushes) const {
    const uint64_t word = word_.load(std::memory_order_acquire);
    if (word == kNothing || word >> kPositionBits != (flushes & kFlushMask)) return std::nullopt;
    return static_cast<double>(word & kPositionMask) / kUnitsPerFrame;
  }

 private:
  // 1/256 of a frame keeps the fractions of a changed tempo; whole frames come back exactly. 48
  // bits of those hold 2^40 frames, 66 days at 192 kHz.
  static constexpr int kPositionBits = 48;
  static constexpr double kUnitsPerFrame = 256.0;
  static constexpr uint64_t kPositionMask = (uint64_t{1} << kPositionBits) - 1;
  static constexpr uint64_t kFlushMask = (uint64_t{1} << (64 - kPositionBits)) - 1;
  // All ones: no store made it; a stored position stops one unit short of it.
  static constexpr uint64_t kNothing = ~uint64_t{0};
  static constexpr double kMaxUnits = static_cast<double>(kPositionMask - 1);

  std::atomic<uint64_t> word_{kNothing};
};

}  // namespace axo
