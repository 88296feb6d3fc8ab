#include "plugins/common/resampler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "plugins/common/resample_engine.h"

namespace axo {

namespace {

constexpr int kMaxChannels = 8;
constexpr int kMaxSincSize = 8192;
constexpr int kDrainAttempts = 16;

}  // namespace

bool RatesMatch(double a, double b) {
  const double largest = std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= largest * std::numeric_limits<double>::epsilon();
}

Resampler::Resampler() = default;
Resampler::~Resampler() = default;

void Resampler::SetMode(bool interpolate, int filter_count, bool sinc, int sinc_size,
                        int sinc_interp_size) {
  HostResampleMode mode{interpolate, filter_count, sinc, sinc_size, sinc_interp_size};
  if (mode.sinc_size < 4) mode.sinc = false;
  mode.sinc_size = std::min((std::max(mode.sinc_size, 0) + 1) & ~1, kMaxSincSize);
  mode_ = mode;
  channels_ = 0;  // rebuilt on the next Push
}

void Resampler::SetMode(const HostResampleMode& settings) {
  SetMode(settings.interpolate, settings.filter_count, settings.sinc, settings.sinc_size,
          settings.sinc_interp_size);
}

void Resampler::SetRates(double in_rate, double out_rate) {
  in_rate_ = std::max(in_rate, 1.0);
  out_rate_ = std::max(out_rate, 1.0);
  channels_ = 0;
}

void Resampler::Reset() { channels_ = 0; }

void Resampler::Rebuild(int channels) {
  channels_ = channels;
  if (mode_.sinc) engine_ = MakeSincEngine(in_rate_, out_rate_, channels, mode_.sinc_size);
  // Linear when asked, and when the sinc kernel cannot be set up for these rates.
  if (!mode_.sinc || engine_ == nullptr) engine_ = MakeLinearEngine(in_rate_, out_rate_, channels);
  frames_in_ = 0;
  frames_out_ = 0;
}

void Resampler::Push(const double* frames, int frame_count, int channels) {
  if (frames == nullptr || frame_count <= 0 || channels < 1 || channels > kMaxChannels) return;
  if (channels != channels_) Rebuild(channels);
  if (engine_ == nullptr) return;
  engine_->Push(frames, frame_count);
  frames_in_ += frame_count;
}

int Resampler::Pull(double* out, int max_out, int channels) {
  if (engine_ == nullptr || channels != channels_ || max_out <= 0) return 0;
  const int produced = engine_->Pull(out, max_out);
  frames_out_ += produced;
  return produced;
}

int Resampler::Flush(double* out, int max_out, int channels) {
  if (engine_ == nullptr || channels != channels_ || max_out <= 0) return 0;
  // What the whole stream owes: its length at the new rate.
  const int64_t owed = std::llround(static_cast<double>(frames_in_) * out_rate_ / in_rate_);
  const int room =
      static_cast<int>(std::min<int64_t>(max_out, std::max<int64_t>(owed - frames_out_, 0)));
  if (room == 0) return 0;
  int produced = 0;
  // A multi-stage kernel may answer nothing while its later stages still fill; only repeated
  // empty answers mean it has drained.
  for (int attempt = 0; attempt < kDrainAttempts && produced == 0; ++attempt)
    produced = engine_->Drain(out, room);
  if (produced == 0) {
    // The kernel ended a frame or so short of the rounded length: the last frames are silence.
    std::fill_n(out, static_cast<size_t>(room) * channels, 0.0);
    produced = room;
  }
  frames_out_ += produced;
  return produced;
}

}  // namespace axo
