#include "engine/true_peak_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cstring>

#include "engine/loudness_figures.h"

namespace axo {
namespace {

ebur128_state* State(void* state) { return static_cast<ebur128_state*>(state); }

}  // namespace

TruePeakMeter::TruePeakMeter(double sample_rate, CoreLease helper)
    : ring_(kBlocks, kBlockDoubles), helper_(std::move(helper)), peak_(LoudnessFigures::kNone) {
  state_ = ebur128_init(2, static_cast<unsigned long>(sample_rate), EBUR128_MODE_TRUE_PEAK);
  if (state_ == nullptr) return;
  if (ebur128_set_channel(State(state_), 0, EBUR128_LEFT) != EBUR128_SUCCESS ||
      ebur128_set_channel(State(state_), 1, EBUR128_RIGHT) != EBUR128_SUCCESS) {
    ebur128_state* state = State(state_);
    ebur128_destroy(&state);
    state_ = nullptr;
    return;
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
    std::memcpy(block->samples.data(), samples + 2 * done, 2 * n * sizeof(double));
    block->count = static_cast<int>(2 * n);
    ring_.Commit();
    done += n;
  }
}

void TruePeakMeter::Measure() {
  while (const RingBlock* block = ring_.BeginRead()) {
    if (!failed_) {
      failed_ = ebur128_add_frames_double(State(state_), block->samples.data(), block->count / 2) != EBUR128_SUCCESS;
      for (unsigned channel = 0; channel < 2 && !failed_; ++channel) {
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
