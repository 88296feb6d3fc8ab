#include "engine/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace axo {
namespace {

ebur128_state* State(void* meter) { return static_cast<ebur128_state*>(meter); }

// The mode bits the peaks add to momentary loudness, and the one loudness range adds to
// short-term.
constexpr int kPeaksOnly = EBUR128_MODE_TRUE_PEAK & ~EBUR128_MODE_M;
constexpr int kRangeOnly = EBUR128_MODE_LRA & ~EBUR128_MODE_S;

// The flags of the state that takes the momentary and short-term windows and loudness range off
// the loudness state. It keeps the same length of history (three seconds with short-term, else
// 400 ms), so that its sums run over the same samples in the same order.
int WindowFlags(int mode_flags) {
  if (ModeIncludes(mode_flags, EBUR128_MODE_LRA)) return EBUR128_MODE_LRA;
  return ModeIncludes(mode_flags, EBUR128_MODE_S) ? EBUR128_MODE_S : EBUR128_MODE_M;
}

void Destroy(void*& meter) {
  ebur128_state* state = State(meter);
  if (state != nullptr) ebur128_destroy(&state);
  meter = nullptr;
}

// A stereo state; null when libebur128 refuses it.
void* NewStereoState(double sample_rate, int flags) {
  void* meter = ebur128_init(2, static_cast<unsigned long>(sample_rate), flags);
  if (meter == nullptr) return nullptr;
  if (ebur128_set_channel(State(meter), 0, EBUR128_LEFT) != EBUR128_SUCCESS ||
      ebur128_set_channel(State(meter), 1, EBUR128_RIGHT) != EBUR128_SUCCESS) {
    Destroy(meter);
  }
  return meter;
}

}  // namespace

LoudnessMeter::LoudnessMeter(const LoudnessSettings& settings, double sample_rate)
    : settings_(settings), sample_rate_(sample_rate) {
  Reset();
}

LoudnessMeter::~LoudnessMeter() { Stop(); }

void LoudnessMeter::Stop() {
  // The threads first: they still use the states.
  worker_.reset();
  window_worker_.reset();
  true_peak_.reset();
  Destroy(meter_);
  Destroy(window_meter_);
}

void LoudnessMeter::Reset() {
  Stop();
  figures_ = LoudnessFigures{};
  // Each file starts from the setting again: a failure only ever switches one file off.
  figures_.normalize = settings_.normalize;
  figures_.downward_only = settings_.downward_only;
  figures_.reference_lufs = settings_.reference_lufs;
  figures_.mode_flags = settings_.mode_flags;
  running_ = Running{};
  gain_factor_ = 1.0;
  known_ = false;
}

void LoudnessMeter::Begin() {
  if (!active()) return;
  Stop();
  running_ = Running{};
  if (!(sample_rate_ >= 1.0 && sample_rate_ < 4294967296.0)) return Fail();
  int flags = settings_.mode_flags;
  if (ModeIncludes(flags, EBUR128_MODE_TRUE_PEAK)) {
    if (!StartTruePeak()) return Fail();
    // The true-peak states find the sample peak too: the loudness state is spared its pass.
    if (true_peak_) flags &= ~kPeaksOnly;
  }
  CoreLease helper = CoreBudget::Shared().TryHelper();
  // Integrated loudness (and loudness range) sum the same audio several times over: with a second
  // core the windows and the range go to a state of their own. Both states filter the same blocks
  // into the same three-second history, so each finds what one state finds.
  CoreLease window_helper;
  if (helper.granted() && ModeIncludes(flags, EBUR128_MODE_I))
    window_helper = CoreBudget::Shared().TryHelper();
  if (window_helper.granted()) {
    window_meter_ = NewStereoState(sample_rate_, WindowFlags(flags));
    if (window_meter_ == nullptr) return Fail();
    flags &= ~kRangeOnly;
  }
  meter_ = NewStereoState(sample_rate_, flags);
  if (meter_ == nullptr) return Fail();
  if (helper.granted()) {
    worker_ = std::make_unique<BlockWorker>(
        2, std::move(helper),
        [this](const double* samples, size_t frames) { Measure(samples, frames); });
  }
  if (window_helper.granted()) {
    window_worker_ = std::make_unique<BlockWorker>(
        2, std::move(window_helper),
        [this](const double* samples, size_t frames) { MeasureWindows(samples, frames); });
  }
}

int LoudnessMeter::TruePeakThreads(int free_cores) {
  // For a stereo file true peak costs about four times the reading, the loudness state or the
  // window state, which the loading thread does when they get no helper. So true peak takes the
  // first two free cores and, once the loudness state has one, three; the window state and the
  // reading come next, then true peak again, up to six states: past that a load hardly gets
  // shorter.
  if (free_cores <= 2) return free_cores;
  if (free_cores <= 6) return std::min(free_cores - 1, 3);
  return std::min(free_cores - 3, 6);
}

bool LoudnessMeter::StartTruePeak() {
  std::vector<CoreLease> helpers;
  for (int wanted = TruePeakThreads(CoreBudget::Shared().free()); wanted > 0; --wanted) {
    CoreLease helper = CoreBudget::Shared().TryHelper();
    if (!helper.granted()) break;
    helpers.push_back(std::move(helper));
  }
  if (helpers.empty()) return true;
  true_peak_ = std::make_unique<TruePeakMeter>(sample_rate_, 2, std::move(helpers));
  return true_peak_->ok();
}

void LoudnessMeter::Fail() {
  figures_.normalize = false;
  gain_factor_ = 1.0;
  Stop();
}

template <typename Loudness>
bool LoudnessMeter::SampleWindow(void* meter, int& elapsed_ms, int window_ms, Loudness loudness,
                                 double& max) {
  if (elapsed_ms < window_ms) return true;
  double value;
  if (loudness(State(meter), &value) != EBUR128_SUCCESS) return false;
  max = std::max(max, value);
  elapsed_ms = 0;
  return true;
}

void LoudnessMeter::Add(const double* samples, size_t frames) {
  if (!active()) return;
  // Samples added without Begin have no meter to go to.
  if (meter_ == nullptr) return Fail();
  if (frames == 0) return;
  if (true_peak_) true_peak_->Add(samples, frames);
  if (window_worker_) window_worker_->Add(samples, frames);
  if (worker_) return worker_->Add(samples, frames);
  Measure(samples, frames);
  if (running_.failed) Fail();
}

void LoudnessMeter::Measure(const double* samples, size_t frames) {
  // The momentary and short-term windows go to the window state when there is one: both states
  // hold the same filtered history, and that keeps the two threads' work about even.
  if (!running_.failed)
    running_.failed = !Feed(meter_, samples, frames, window_meter_ == nullptr, true);
}

void LoudnessMeter::MeasureWindows(const double* samples, size_t frames) {
  if (!running_.window_failed)
    running_.window_failed = !Feed(window_meter_, samples, frames, true, false);
}

bool LoudnessMeter::Feed(void* meter, const double* samples, size_t frames, bool windows,
                         bool peaks) {
  if (ebur128_add_frames_double(State(meter), samples, frames) != EBUR128_SUCCESS) return false;
  return (!windows || SampleWindows(meter, frames)) && (!peaks || SamplePeaks(meter));
}

bool LoudnessMeter::SampleWindows(void* meter, size_t frames) {
  const int ms = static_cast<int>(static_cast<double>(frames) / sample_rate_ * 1000.0);
  running_.momentary_elapsed_ms += ms;
  running_.shortterm_elapsed_ms += ms;
  // Momentary and short-term loudness are sampled once per window of added audio.
  if (ModeIncludes(settings_.mode_flags, EBUR128_MODE_M) &&
      !SampleWindow(meter, running_.momentary_elapsed_ms, 400, ebur128_loudness_momentary,
                    running_.momentary_max)) {
    return false;
  }
  return !ModeIncludes(settings_.mode_flags, EBUR128_MODE_S) ||
         SampleWindow(meter, running_.shortterm_elapsed_ms, 3000, ebur128_loudness_shortterm,
                      running_.shortterm_max);
}

bool LoudnessMeter::SamplePeaks(void* meter) {
  if (true_peak_) return true;  // the true-peak states have them
  const bool sample = ModeIncludes(settings_.mode_flags, EBUR128_MODE_SAMPLE_PEAK);
  const bool true_peak = ModeIncludes(settings_.mode_flags, EBUR128_MODE_TRUE_PEAK);
  for (unsigned channel = 0; channel < 2; ++channel) {
    double peak;
    if (sample) {
      if (ebur128_sample_peak(State(meter), channel, &peak) != EBUR128_SUCCESS) return false;
      running_.sample_peak = std::max(running_.sample_peak, peak);
    }
    if (true_peak) {
      if (ebur128_true_peak(State(meter), channel, &peak) != EBUR128_SUCCESS) return false;
      running_.true_peak = std::max(running_.true_peak, peak);
    }
  }
  return true;
}

void LoudnessMeter::Finish() {
  if (!active()) return;
  if (meter_ == nullptr) return Fail();
  if (worker_) worker_->Finish();
  if (window_worker_) window_worker_->Finish();
  if (running_.failed || running_.window_failed) return Fail();
  if (true_peak_) {
    TruePeakMeter::Peaks peaks;
    if (!true_peak_->Finish(&peaks)) return Fail();
    running_.sample_peak = peaks.sample;
    running_.true_peak = peaks.true_peak;
  }
  figures_.momentary_max = running_.momentary_max;
  figures_.shortterm_max = running_.shortterm_max;
  figures_.sample_peak = running_.sample_peak;
  figures_.true_peak = running_.true_peak;
  const int mode = settings_.mode_flags;
  if (ModeIncludes(mode, EBUR128_MODE_I) &&
      ebur128_loudness_global(State(meter_), &figures_.integrated) != EBUR128_SUCCESS) {
    return Fail();
  }
  void* range = window_meter_ != nullptr ? window_meter_ : meter_;
  if (ModeIncludes(mode, EBUR128_MODE_LRA) &&
      ebur128_loudness_range(State(range), &figures_.loudness_range) != EBUR128_SUCCESS) {
    return Fail();
  }
  TakeGain();
}

void LoudnessMeter::TakeGain() {
  const int mode = settings_.mode_flags;
  figures_.gain_db = LoudnessFigures::kNone;
  if (ModeIncludes(mode, EBUR128_MODE_M))
    figures_.gain_db = figures_.reference_lufs - figures_.momentary_max;
  if (ModeIncludes(mode, EBUR128_MODE_S))
    figures_.gain_db = figures_.reference_lufs - figures_.shortterm_max;
  if (ModeIncludes(mode, EBUR128_MODE_I))
    figures_.gain_db = figures_.reference_lufs - figures_.integrated;
  // A silent file (or one shorter than the measuring window) leaves the loudness at minus
  // infinity and the gain infinite: no finite factor exists, so nothing is applied.
  gain_factor_ = GainApplies(figures_) ? std::pow(10.0, figures_.gain_db / 20.0) : 1.0;
}

void LoudnessMeter::Know(const LoudnessFigures& measured) {
  if (!active() || measured.mode_flags != settings_.mode_flags) return;
  figures_.momentary_max = measured.momentary_max;
  figures_.shortterm_max = measured.shortterm_max;
  figures_.integrated = measured.integrated;
  figures_.loudness_range = measured.loudness_range;
  figures_.sample_peak = measured.sample_peak;
  figures_.true_peak = measured.true_peak;
  TakeGain();
  known_ = true;
}

double LoudnessMeter::GainFactor() const { return active() ? gain_factor_ : 1.0; }

}  // namespace axo
