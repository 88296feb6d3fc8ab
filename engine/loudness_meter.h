// EBU R128 measurement of one slot's file on libebur128, and the gain it gives.
// Used inside the slot's operations only, under the slot's lock.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/block_worker.h"
#include "engine/engine_settings.h"
#include "engine/loudness_figures.h"
#include "engine/true_peak_meter.h"

namespace axo {

class LoudnessMeter {
 public:
  LoudnessMeter(const LoudnessSettings& settings, double sample_rate);
  LoudnessMeter(const LoudnessMeter&) = delete;
  LoudnessMeter& operator=(const LoudnessMeter&) = delete;
  ~LoudnessMeter();

  // Starts a new file: no meter, every figure minus infinity, normalization as configured.
  void Reset();
  // Creates the meter when normalizing; a failure switches normalization off for this file. True
  // peak (on several threads), then the rest of the measuring, then the momentary and short-term
  // windows with loudness range get threads of their own while the shared core budget has cores
  // free.
  void Begin();
  void Add(const double* samples, size_t frames);
  void Finish();
  // The figures an earlier load of the same file measured, in the same mode: the gain applies
  // from now on, until Finish replaces them with this load's own (the same for the same file).
  // Nothing for figures of another mode.
  void Know(const LoudnessFigures& measured);

  bool active() const { return figures_.normalize; }
  // Know gave the gain before the end of the load.
  bool known() const { return known_; }
  // The factor for every sample read out; 1.0 when no finite gain applies.
  double GainFactor() const;
  const LoudnessFigures& figures() const { return figures_; }

 private:
  void Fail();
  // gain_db and the factor from the figures and the settings.
  void TakeGain();
  // Ends the measuring threads, then destroys the states.
  void Stop();
  // One block into the loudness state (on its thread when there is one) and into the window
  // state (on its own thread).
  void Measure(const double* samples, size_t frames);
  void MeasureWindows(const double* samples, size_t frames);
  // One block into `meter`, then the momentary and short-term windows and the peaks from it as
  // asked; false when libebur128 reports an error.
  bool Feed(void* meter, const double* samples, size_t frames, bool windows, bool peaks);
  bool SampleWindows(void* meter, size_t frames);
  // Samples `loudness` into `max` once `elapsed_ms` has reached the window, then starts again.
  template <typename Loudness>
  bool SampleWindow(void* meter, int& elapsed_ms, int window_ms, Loudness loudness, double& max);
  bool SamplePeaks(void* meter);
  // How many of `free_cores` true peak takes, the rest going to the other measuring and the
  // reading.
  static int TruePeakThreads(int free_cores);
  // Starts the true peak meter on the cores the shared budget has free; false when it fails.
  bool StartTruePeak();

  const LoudnessSettings settings_;
  const double sample_rate_;
  void* meter_ = nullptr;  // the libebur128 state, kept out of this header
  // When the windows and loudness range are measured beside meter_: a state for them alone.
  void* window_meter_ = nullptr;
  std::unique_ptr<TruePeakMeter> true_peak_;  // when true peak is measured beside meter_
  LoudnessFigures figures_;
  // What the blocks give while they are measured (on the measuring threads, when there are some;
  // the windows' fields and window_failed on the window thread): figures_ takes it in Finish, so
  // that it is only ever written by the loading thread.
  struct Running {
    int momentary_elapsed_ms = 0;
    int shortterm_elapsed_ms = 0;
    double momentary_max = LoudnessFigures::kNone;
    double shortterm_max = LoudnessFigures::kNone;
    double sample_peak = LoudnessFigures::kNone;
    double true_peak = LoudnessFigures::kNone;
    bool failed = false;
    bool window_failed = false;
  };
  Running running_;
  std::unique_ptr<BlockWorker> worker_;         // measures meter_ beside the loading thread
  std::unique_ptr<BlockWorker> window_worker_;  // measures window_meter_ beside worker_
  double gain_factor_ = 1.0;
  bool known_ = false;
};

}  // namespace axo
