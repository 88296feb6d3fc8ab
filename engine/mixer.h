// The mixing callback's work once it holds a view of the Tracks: each playing Track's queued
// blocks scaled by its volume times its crossfader gain (one ramp, the Track's) into channels 1-2
// (or 3-4 with headphones on a four-channel output), each deck measured; then the master chain on
// channels 1-2: master gain, limiter, meter and clip count, the recording. With the headphones
// split on a two-channel output it mixes four channels in short runs and folds them: the main pair
// in mono on the left, the headphone pair in mono on the right.
//
// Every gain the master section changes ramps over a few milliseconds (GainRamp). The default
// settings (gain 0 dB, limiter off, no deck on a crossfader side) leave the plain sum untouched,
// bit for bit.
//
// Mixing thread only, except TakeReadings (one reader). Never waits, allocates or frees after
// construction.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/block_queue.h"
#include "engine/engine_settings.h"
#include "engine/gain_ramp.h"
#include "engine/level_meter.h"
#include "engine/lookahead_limiter.h"
#include "engine/master_controls.h"
#include "engine/mix_ring.h"
#include "engine/mix_snapshots.h"

namespace axo {

class Mixer {
 public:
  Mixer(double sample_rate, MasterControls& controls);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Mixes `frames` frames of `channels` (2 or 4) into `out`, which holds zeros; copies channels
  // 1-2 into `recording` when not null.
  void Mix(const MixView& view, double* out, size_t frames, int channels, MixRing* recording);
  // An offline mix (axo-tool's) waits for a render side that holds a Track's queue lock instead of
  // skipping that queue this time. Set before the first mix.
  void set_offline(bool offline) {
    queue_wait_ = offline ? BlockQueue::LockWait::kWait : BlockQueue::LockWait::kGiveUp;
  }

  // The meters' readings (taking their peaks) and the limiter's deepest reduction in the last
  // pass.
  void TakeReadings(MasterSnapshot* out);

  size_t limiter_latency_frames() const { return limiter_.latency_frames(); }

 private:
  static constexpr int kDecks = MasterControls::kDecks;
  static constexpr size_t kSplitRunFrames = 256;

  void MixPass(const MixView& view, double* out, size_t frames, int channels, MixRing* recording);
  void MixTrack(Track& track, double* out, size_t frames, int channels);
  void FinishMain(double* out, size_t frames, int channels);
  // The deck's crossfader gain for this pass: 1 for the headphones, which are not faded.
  double CrossfaderTarget(int number, bool on_headphones) const;

  const double sample_rate_;
  const size_t ramp_frames_;
  MasterControls& controls_;
  BlockQueue::LockWait queue_wait_ = BlockQueue::LockWait::kGiveUp;
  GainRamp master_gain_;
  std::array<std::unique_ptr<LevelMeter>, kDecks> deck_meters_;
  LevelMeter main_meter_;
  LookaheadLimiter limiter_;
  std::vector<double> split_run_;  // kSplitRunFrames frames of four channels
  // The lowest gain the limiter applied in the last pass: a value that is there whenever the
  // windows look, however their refresh and the passes fall.
  std::atomic<double> limiter_gain_{1.0};
};

}  // namespace axo
