// True peak and sample peak beside the rest of the measuring: libebur128 states with only the
// peak flags, fed the blocks the loudness state gets. True peak's 4× oversampling costs several
// times the rest of the measuring, so it is split in time into runs of blocks: the calling thread
// copies each run into a queue that every helper takes the oldest run from, and measures a run
// itself instead while the helpers have enough queued to stay busy meanwhile. So no thread waits
// for another until Finish. The interpolator only remembers the last few input frames, so a state
// that first gets the kLeadInFrames before a run measures the run as one state fed everything
// would; the peak of each call (lead-ins left out) gives the same maximum.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core_budget.h"
#include "engine/loudness_figures.h"
#include "engine/run_queue.h"

namespace axo {

class TruePeakMeter {
 public:
  // The loudest sample and true peak over every channel; each state finds both.
  struct Peaks {
    double sample = LoudnessFigures::kNone;
    double true_peak = LoudnessFigures::kNone;
    void Include(const Peaks& other) {
      sample = std::max(sample, other.sample);
      true_peak = std::max(true_peak, other.true_peak);
    }
  };

  // Frames a state measures before the next run starts (at the next block's start), and the
  // frames before a run that it gets first: far more than the interpolator remembers at any rate.
  static constexpr size_t kRunFrames = 16384;
  static constexpr size_t kLeadInFrames = 128;
  // Runs queued per helper before the calling thread measures one itself. Until the helpers get
  // the next run, it measures that one and fills the next: at most a helper's run and twice the
  // storing, which costs less than a run (or the calling thread never measures), so three keep
  // every helper busy.
  static constexpr size_t kQueuedPerHelper = 3;

  // Measures blocks of `channels` interleaved channels with one state per helper (at least one,
  // all granted) and one on the calling thread. Check ok() before use.
  TruePeakMeter(double sample_rate, int channels, std::vector<CoreLease> helpers);
  TruePeakMeter(const TruePeakMeter&) = delete;
  TruePeakMeter& operator=(const TruePeakMeter&) = delete;
  ~TruePeakMeter();

  bool ok() const { return own_ != nullptr; }
  // Queues a copy of `frames` frames, or measures them when the run is the calling thread's.
  void Add(const double* samples, size_t frames);
  // Measures what is still queued beside the helpers and waits for them; false when libebur128
  // reported an error. `peaks` takes in what the calls found (lead-ins left out). Nothing may be
  // added afterwards.
  bool Finish(Peaks* peaks);

 private:
  class Part;
  // One thread per helper, each taking runs from the queue until it closes.
  void StartHelpers(double sample_rate, int channels);
  // Picks who measures the next run: a free slot of the queue while the helpers have fewer than
  // kQueuedPerHelper runs each, else the calling thread's state.
  void StartRun();
  void EndRun();
  // Keeps the last kLeadInFrames frames added, for the next run's lead-in.
  void Remember(const double* samples, size_t frames);
  // Closes the queue and joins the helpers.
  void Stop();

  const int channels_;
  RunQueue queue_;
  std::vector<CoreLease> helpers_;
  // What each helper's state found, written by its thread as it ends.
  struct Result {
    Peaks peaks;
    bool failed = false;
  };
  std::vector<Result> results_;
  std::vector<std::thread> threads_;
  std::unique_ptr<Part> own_;      // measures on the calling thread
  SampleRun* filling_ = nullptr;   // the run being copied; null while own_ measures it
  bool own_has_last_run_ = false;  // own_ measured the run before the current one
  size_t run_frames_ = 0;          // frames of the current run so far
  std::vector<double> lead_in_;    // the last kLeadInFrames frames, silence before the first
};

}  // namespace axo
