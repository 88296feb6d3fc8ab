// A second-order Butterworth high-pass filter (the biquad of the audio EQ cookbook), in place.
#pragma once

#include <cstddef>

namespace axo::analysis {

class HighPass {
 public:
  HighPass(double cutoff_hz, double sample_rate);
  void Process(double* samples, size_t count);

 private:
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace axo::analysis
