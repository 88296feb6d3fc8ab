// The master section's controls: master gain, limiter, crossfader position and each deck's side,
// and the clip count. Commands set them from any thread; the mixing thread reads them once a pass
// and ramps to what it finds. Plain atomics, so neither side ever waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/crossfader.h"
#include "engine/engine_settings.h"
#include "engine/master_snapshot.h"
#include "engine/track_command.h"

namespace axo {

class MasterControls {
 public:
  static constexpr double kMinGainDb = kMinMasterGainDb;
  static constexpr double kMaxGainDb = kMaxMasterGainDb;
  static constexpr double kGainStepDb = 1.0;
  static constexpr double kCrossfaderStep = 0.1;  // a tenth of the way from the middle to an end
  static constexpr int kDecks = MasterSnapshot::kDecks;

  explicit MasterControls(const MasterSettings& settings);
  MasterControls(const MasterControls&) = delete;
  MasterControls& operator=(const MasterControls&) = delete;

  // Carries out a master action and returns true; `deck` (1..12, 0 for none) is the one a side
  // command acts on. Other actions do nothing and give false.
  bool Run(TrackCommand command, int deck);

  // The mixing thread's reads.
  double gain() const { return gain_.load(std::memory_order_relaxed); }
  bool limiter() const { return limiter_.load(std::memory_order_relaxed); }
  double crossfader() const { return crossfader_.load(std::memory_order_relaxed); }
  CrossfaderSide side(int number) const;
  void CountClipped(uint64_t samples) { clipped_.fetch_add(samples, std::memory_order_relaxed); }

  const MasterSettings& settings() const { return settings_; }
  // Fills the controls' part of `out`.
  void Fill(MasterSnapshot* out) const;

 private:
  void SetGainDb(double db);
  void SetCrossfader(double position);

  const MasterSettings settings_;
  std::atomic<double> gain_db_;
  std::atomic<double> gain_;  // 10^(gain_db / 20), kept with it for the mixing thread
  std::atomic<bool> limiter_;
  std::atomic<double> crossfader_{0.0};
  std::array<std::atomic<CrossfaderSide>, kDecks> sides_{};
  std::atomic<uint64_t> clipped_{0};
};

}  // namespace axo
