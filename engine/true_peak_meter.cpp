#include "engine/true_peak_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cstring>

#include "engine/block_worker.h"
#include "engine/loudness_figures.h"

namespace axo {

// One libebur128 state, measuring on a helper thread or on the one that adds the blocks.
class TruePeakMeter::Part {
 public:
  // Measures on `helper` when granted.
  Part(double sample_rate, int channels, CoreLease helper) : channels_(channels) {
    state_ = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(sample_rate),
                          EBUR128_MODE_TRUE_PEAK);
    if (state_ == nullptr) return;
    // The true-peak mode brings the momentary loudness along, whose K-weighting filter costs a
    // fifth of the state: channels counted in no loudness skip it, their peaks stay measured.
    for (unsigned channel = 0; channel < static_cast<unsigned>(channels); ++channel) {
      if (ebur128_set_channel(state_, channel, EBUR128_UNUSED) != EBUR128_SUCCESS) {
        ebur128_destroy(&state_);
        return;
      }
    }
    if (!helper.granted()) return;
    worker_ = std::make_unique<BlockWorker>(
        channels, std::move(helper), [this](const double* samples, size_t frames, bool lead_in) {
          Measure(samples, frames, lead_in);
        });
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part() {
    worker_.reset();
    if (state_ != nullptr) ebur128_destroy(&state_);
  }

  bool ok() const { return state_ != nullptr; }
  // A helper lags when it still has a run's worth to measure: another would not fit its ring.
  bool Lags() const { return worker_ && worker_->Backlog() >= BlockWorker::kBlocks / 2; }
  void Add(const double* samples, size_t frames, bool lead_in) {
    if (worker_) return worker_->Add(samples, frames, lead_in);
    Measure(samples, frames, lead_in);
  }
  bool Finish(double* peak) {
    if (worker_) worker_->Finish();
    *peak = std::max(*peak, peak_);
    return !failed_;
  }

 private:
  void Measure(const double* samples, size_t frames, bool lead_in) {
    if (failed_) return;
    failed_ = ebur128_add_frames_double(state_, samples, frames) != EBUR128_SUCCESS;
    if (lead_in) return;
    for (unsigned channel = 0; channel < static_cast<unsigned>(channels_) && !failed_; ++channel) {
      double peak;
      failed_ = ebur128_prev_true_peak(state_, channel, &peak) != EBUR128_SUCCESS;
      if (!failed_) peak_ = std::max(peak_, peak);
    }
  }

  const int channels_;
  ebur128_state* state_ = nullptr;
  double peak_ = LoudnessFigures::kNone;
  bool failed_ = false;  // measuring thread only until Finish
  std::unique_ptr<BlockWorker> worker_;
};

static_assert(TruePeakMeter::kRunFrames >= TruePeakMeter::kLeadInFrames,
              "every run after the first needs a whole lead-in before it");

TruePeakMeter::TruePeakMeter(double sample_rate, int channels, std::vector<CoreLease> helpers)
    : channels_(channels) {
  for (CoreLease& helper : helpers) {
    helpers_.push_back(std::make_unique<Part>(sample_rate, channels, std::move(helper)));
    if (!helpers_.back()->ok()) return;
  }
  if (helpers_.empty()) return;
  auto own = std::make_unique<Part>(sample_rate, channels, CoreLease());
  if (!own->ok()) return;
  own_ = std::move(own);
  lead_in_.reserve(kLeadInFrames * channels);
  current_ = NextRun();
}

TruePeakMeter::~TruePeakMeter() = default;

void TruePeakMeter::Add(const double* samples, size_t frames) {
  current_->Add(samples, frames, false);
  Remember(samples, frames);
  run_frames_ += frames;
  if (run_frames_ < kRunFrames) return;
  run_frames_ = 0;
  Part* next = NextRun();
  // A state that goes on from its own last frame needs no lead-in.
  if (next != current_) next->Add(lead_in_.data(), lead_in_.size() / channels_, true);
  current_ = next;
}

TruePeakMeter::Part* TruePeakMeter::NextRun() {
  for (size_t tried = 0; tried < helpers_.size(); ++tried) {
    Part* helper = helpers_[next_helper_].get();
    next_helper_ = (next_helper_ + 1) % helpers_.size();
    if (!helper->Lags()) return helper;
  }
  return own_.get();
}

void TruePeakMeter::Remember(const double* samples, size_t frames) {
  const size_t capacity = kLeadInFrames * channels_;
  const size_t added = std::min(frames * channels_, capacity);
  const size_t kept = std::min(lead_in_.size(), capacity - added);
  lead_in_.erase(lead_in_.begin(), lead_in_.end() - kept);
  lead_in_.insert(lead_in_.end(), samples + frames * channels_ - added,
                  samples + frames * channels_);
}

bool TruePeakMeter::Finish(double* peak) {
  bool ok = true;
  for (const auto& helper : helpers_) ok = helper->Finish(peak) && ok;
  return own_->Finish(peak) && ok;
}

}  // namespace axo
