// EBU R128 measurement of one slot's file on libebur128, and the gain it gives.
// Used inside the slot's operations only, under the slot's lock.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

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
  // peak gets a thread of its own when the shared core budget has one free.
  void Begin();
  void Add(const double* samples, size_t frames);
  void Finish();

  bool active() const { return figures_.normalize; }
  // The factor for every sample read out; 1.0 when no finite gain applies.
  double GainFactor() const;
  const LoudnessFigures& figures() const { return figures_; }

 private:
  void Fail();
  // Samples `loudness` into `max` once `elapsed_ms` has reached the window, then starts again.
  template <typename Loudness>
  void SampleWindow(int& elapsed_ms, int window_ms, Loudness loudness, double& max);
  void SamplePeaks();
  // Starts the true peak meters on the cores the shared budget has free; false when one fails.
  bool StartTruePeak();

  const LoudnessSettings settings_;
  const double sample_rate_;
  void* meter_ = nullptr;  // the libebur128 state, kept out of this header
  // When true peak is measured beside meter_: one meter for both channels, or one per channel.
  std::vector<std::unique_ptr<TruePeakMeter>> true_peak_;
  LoudnessFigures figures_;
  int momentary_elapsed_ms_ = 0;
  int shortterm_elapsed_ms_ = 0;
  double gain_factor_ = 1.0;
};

}  // namespace axo
