#include "engine/true_peak_meter.h"

#include <ebur128.h>

#include <algorithm>

#include "engine/loudness_figures.h"

namespace axo {
namespace {

ebur128_state* State(void* state) { return static_cast<ebur128_state*>(state); }

void Destroy(void*& state) {
  ebur128_state* st = State(state);
  if (st != nullptr) ebur128_destroy(&st);
  state = nullptr;
}

}  // namespace

TruePeakMeter::TruePeakMeter(double sample_rate, int first_channel, int channels, CoreLease helper)
    : channels_(channels), peak_(LoudnessFigures::kNone) {
  state_ = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sample_rate),
                        EBUR128_MODE_TRUE_PEAK);
  if (state_ == nullptr) return;
  for (int channel = 0; channel < channels; ++channel) {
    const int side = first_channel + channel == 0 ? EBUR128_LEFT : EBUR128_RIGHT;
    if (ebur128_set_channel(State(state_), static_cast<unsigned>(channel), side) !=
        EBUR128_SUCCESS) {
      Destroy(state_);
      return;
    }
  }
  worker_ = std::make_unique<BlockWorker>(
      first_channel, channels, std::move(helper),
      [this](const double* samples, size_t frames) { Measure(samples, frames); });
}

TruePeakMeter::~TruePeakMeter() {
  worker_.reset();
  Destroy(state_);
}

void TruePeakMeter::Measure(const double* samples, size_t frames) {
  if (failed_) return;
  failed_ = ebur128_add_frames_double(State(state_), samples, frames) != EBUR128_SUCCESS;
  for (unsigned channel = 0; channel < static_cast<unsigned>(channels_) && !failed_; ++channel) {
    double peak;
    failed_ = ebur128_true_peak(State(state_), channel, &peak) != EBUR128_SUCCESS;
    if (!failed_) peak_ = std::max(peak_, peak);
  }
}

bool TruePeakMeter::Finish(double* peak) {
  worker_->Finish();
  *peak = std::max(*peak, peak_);
  return !failed_;
}

}  // namespace axo
