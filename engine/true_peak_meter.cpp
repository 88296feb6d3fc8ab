#include "engine/true_peak_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cstring>

#include "engine/loudness_figures.h"

namespace axo {
namespace {

ebur128_state* State(void* state) { return static_cast<ebur128_state*>(state); }

}  // namespace

TruePeakMeter::TruePeakMeter(double sample_rate, int first_channel, int channels, CoreLease helper)
    : first_channel_(first_channel),
      channels_(channels),
      ring_(kBlocks, kBlockDoubles),
      helper_(std::move(helper)),
      peak_(LoudnessFigures::kNone) {
  state_ = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sample_rate),
                        EBUR128_MODE_TRUE_PEAK);
  if (state_ == nullptr) return;
  for (int channel = 0; channel < channels; ++channel) {
    const int side = first_channel + channel == 0 ? EBUR128_LEFT : EBUR128_RIGHT;
    if (ebur128_set_channel(State(state_), static_cast<unsigned>(channel), side) != EBUR128_SUCCESS) {
      ebur128_state* state = State(state_);
      ebur128_destroy(&state);
      state_ = nullptr;
      return;
    }
  }
  thread_ = std::thread([this] { Measure(); });
}

TruePeakMeter::~TruePeakMeter() {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
  ebur128_state* state = State(state_);
  if (state != nullptr) ebur128_destroy(&state);
}

void TruePeakMeter::Add(const double* samples, size_t frames) {
  // Blocks larger than the ring's are split: the peaks do not depend on where the cuts fall.
  for (size_t done = 0; done < frames;) {
    RingBlock* block = ring_.BeginWrite();
    if (block == nullptr) return;
    const size_t n = std::min(frames - done, kBlockDoubles / 2);
    if (channels_ == 2) {
      std::memcpy(block->samples.data(), samples + 2 * done, 2 * n * sizeof(double));
    } else {
      for (size_t i = 0; i < n; ++i) block->samples[i] = samples[2 * (done + i) + first_channel_];
    }
    block->count = static_cast<int>(channels_ * n);
    ring_.Commit();
    done += n;
  }
}

void TruePeakMeter::Measure() {
  while (const RingBlock* block = ring_.BeginRead()) {
    if (!failed_) {
      failed_ = ebur128_add_frames_double(State(state_), block->samples.data(),
                                           static_cast<size_t>(block->count / channels_)) != EBUR128_SUCCESS;
      for (unsigned channel = 0; channel < static_cast<unsigned>(channels_) && !failed_; ++channel) {
        double peak;
        failed_ = ebur128_true_peak(State(state_), channel, &peak) != EBUR128_SUCCESS;
        if (!failed_) peak_ = std::max(peak_, peak);
      }
    }
    ring_.Release();
  }
}

bool TruePeakMeter::Finish(double* peak) {
  ring_.Close();
  if (thread_.joinable()) thread_.join();
  *peak = std::max(*peak, peak_);
  return !failed_;
}

}  // namespace axo
