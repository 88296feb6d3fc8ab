#include "analysis/high_pass.h"

#include <cmath>
#include <numbers>

namespace axo::analysis {

HighPass::HighPass(double cutoff_hz, double sample_rate) {
  const double w = 2 * std::numbers::pi * cutoff_hz / sample_rate;
  const double alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
  const double a0 = 1 + alpha;
  b0_ = (1 + std::cos(w)) / 2 / a0;
  b1_ = -(1 + std::cos(w)) / a0;
  b2_ = b0_;
  a1_ = -2 * std::cos(w) / a0;
  a2_ = (1 - alpha) / a0;
}

void HighPass::Process(double* samples, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const double x = samples[i];
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The tail of a sound decays into denormal numbers, which cost a hundred times as much.
    if (std::abs(y) < 1e-30) y = 0.0;
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    samples[i] = y;
  }
}

}  // namespace axo::analysis
