// The conversion kernels behind Resampler; each takes all input it is given and keeps what later
// output still needs.
#pragma once

#include <memory>

namespace axo {

class ResampleEngine {
 public:
  virtual ~ResampleEngine() = default;
  virtual void Push(const double* frames, int frame_count) = 0;
  // Writes at most `max_out` frames that the input so far allows; returns how many.
  virtual int Pull(double* out, int max_out) = 0;
  // No more input: writes at most `max_out` of the frames still held back; 0 when none are left.
  virtual int Drain(double* out, int max_out) = 0;
};

// Linear interpolation with one second-order low-pass stage at 0.45 of the lower rate (before
// the interpolation when reducing the rate, after it when raising it). Null for bad arguments.
std::unique_ptr<ResampleEngine> MakeLinearEngine(double in_rate, double out_rate, int channels);

// Windowed-sinc conversion; `sinc_size` (even, 4..8192) picks the filter quality.
std::unique_ptr<ResampleEngine> MakeSincEngine(double in_rate, double out_rate, int channels,
                                               int sinc_size);

}  // namespace axo
