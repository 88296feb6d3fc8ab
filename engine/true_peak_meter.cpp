#include "engine/true_peak_meter.h"

#include <ebur128.h>

#include <algorithm>

#include "engine/streaming_copy.h"

namespace axo {

// One libebur128 state, used by one thread at a time.
class TruePeakMeter::Part {
 public:
  Part(double sample_rate, int channels) : channels_(channels) {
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
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part() {
    if (state_ != nullptr) ebur128_destroy(&state_);
  }

  bool ok() const { return state_ != nullptr; }
  bool failed() const { return failed_ || state_ == nullptr; }
  Peaks peaks() const { return peaks_; }

  void Measure(const double* samples, size_t frames, bool lead_in) {
    if (failed() || frames == 0) return;
    failed_ = ebur128_add_frames_double(state_, samples, frames) != EBUR128_SUCCESS;
    if (lead_in) return;
    for (unsigned channel = 0; channel < static_cast<unsigned>(channels_) && !failed_; ++channel) {
      double sample, true_peak;
      failed_ = ebur128_prev_sample_peak(state_, channel, &sample) != EBUR128_SUCCESS ||
                ebur128_prev_true_peak(state_, channel, &true_peak) != EBUR128_SUCCESS;
      if (failed_) return;
      peaks_.sample = std::max(peaks_.sample, sample);
      peaks_.true_peak = std::max(peaks_.true_peak, true_peak);
    }
  }
  void Measure(const SampleRun& run) {
    const double* samples = run.samples.data();
    Measure(samples, run.lead_in_doubles / channels_, true);
    Measure(samples + run.lead_in_doubles, (run.doubles - run.lead_in_doubles) / channels_, false);
  }

 private:
  const int channels_;
  ebur128_state* state_ = nullptr;
  Peaks peaks_;
  bool failed_ = false;
};

namespace {

// Appends `count` doubles to `run`, growing its slot the first times.
void Append(SampleRun& run, const double* samples, size_t count) {
  if (run.samples.size() < run.doubles + count) run.samples.resize(run.doubles + count);
  CopyStreaming(samples, count, run.samples.data() + run.doubles);
  run.doubles += count;
}

}  // namespace

TruePeakMeter::TruePeakMeter(double sample_rate, int channels, std::vector<CoreLease> helpers)
    : channels_(channels),
      // Enough that the calling thread never finds none free before it would measure itself.
      queue_((kQueuedPerHelper + 1) * helpers.size() + 1),
      helpers_(std::move(helpers)),
      results_(helpers_.size()),
      // Before the first frame a state has heard silence: the first run's lead-in, for whichever
      // state measures it.
      lead_in_(kLeadInFrames * channels, 0.0) {
  if (helpers_.empty()) return;
  auto own = std::make_unique<Part>(sample_rate, channels);
  if (!own->ok()) return;
  own_ = std::move(own);
  try {
    StartHelpers(sample_rate, channels);
  } catch (...) {
    Stop();  // the helpers started so far
    throw;
  }
}

void TruePeakMeter::StartHelpers(double sample_rate, int channels) {
  for (Result& result : results_) {
    threads_.emplace_back([this, sample_rate, channels, &result] {
      // Made on its thread, so its memory comes from that thread's arena: states made one after
      // another share cache lines that every sample writes (a tenth of the time with six).
      Part part(sample_rate, channels);
      while (SampleRun* run = queue_.Take()) {
        part.Measure(*run);
        queue_.Done(run);
      }
      result = {part.peaks(), part.failed()};
    });
  }
}

TruePeakMeter::~TruePeakMeter() { Stop(); }

void TruePeakMeter::Stop() {
  queue_.Close();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void TruePeakMeter::Add(const double* samples, size_t frames) {
  // A run starts with its first frame.
  if (frames == 0) return;
  if (run_frames_ == 0) StartRun();
  if (filling_ != nullptr) {
    Append(*filling_, samples, frames * channels_);
  } else {
    own_->Measure(samples, frames, false);
  }
  Remember(samples, frames);
  run_frames_ += frames;
  if (run_frames_ >= kRunFrames) EndRun();
}

void TruePeakMeter::StartRun() {
  filling_ = queue_.Queued() < kQueuedPerHelper * threads_.size() ? queue_.Free() : nullptr;
  if (filling_ != nullptr) {
    Append(*filling_, lead_in_.data(), lead_in_.size());
    filling_->lead_in_doubles = lead_in_.size();
  } else if (!own_has_last_run_) {
    // A state that goes on from its own last frame needs no lead-in.
    own_->Measure(lead_in_.data(), kLeadInFrames, true);
  }
  own_has_last_run_ = filling_ == nullptr;
}

void TruePeakMeter::EndRun() {
  if (filling_ != nullptr) queue_.Queue(filling_);
  filling_ = nullptr;
  run_frames_ = 0;
}

void TruePeakMeter::Remember(const double* samples, size_t frames) {
  const size_t added = std::min(frames, kLeadInFrames) * channels_;
  lead_in_.erase(lead_in_.begin(), lead_in_.begin() + added);
  lead_in_.insert(lead_in_.end(), samples + frames * channels_ - added,
                  samples + frames * channels_);
}

bool TruePeakMeter::Finish(Peaks* peaks) {
  if (run_frames_ > 0) EndRun();
  // The helpers may still be at their last runs: this thread takes its share of the rest.
  while (SampleRun* run = queue_.TryTake()) {
    own_->Measure(*run);
    queue_.Done(run);
  }
  Stop();
  bool ok = !own_->failed();
  peaks->Include(own_->peaks());
  for (const Result& result : results_) {
    ok = ok && !result.failed;
    peaks->Include(result.peaks);
  }
  return ok;
}

}  // namespace axo
