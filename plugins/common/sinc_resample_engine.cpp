// Windowed-sinc conversion on libsoxr, which removes its own filter delay and, once told the input
// has ended, delivers the held-back tail.
#include <soxr.h>

#include <vector>

#include "plugins/common/resample_engine.h"

namespace axo {

namespace {

struct SincQuality {
  int sinc_size;        // the host's sinc size up to which this row applies
  double precision;     // bits (15..33 accepted); stop-band rejection is about 6 dB per bit
  double passband_end;  // fraction of the lower Nyquist kept flat
};

// Longer filters buy deeper rejection and a narrower transition band.
constexpr SincQuality kQualities[] = {
    {16, 15, 0.80},  {64, 16, 0.90},  {192, 20, 0.93},
    {384, 24, 0.95}, {512, 28, 0.96}, {8192, 33, 0.97},
};

const SincQuality& QualityFor(int sinc_size) {
  for (const SincQuality& q : kQualities) {
    if (sinc_size <= q.sinc_size) return q;
  }
  return kQualities[std::size(kQualities) - 1];
}

class SincEngine final : public ResampleEngine {
 public:
  SincEngine(soxr_t soxr, int channels) : soxr_(soxr), channels_(channels) {}
  ~SincEngine() override { soxr_delete(soxr_); }

  void Push(const double* frames, int frame_count) override {
    pending_.insert(pending_.end(), frames, frames + static_cast<size_t>(frame_count) * channels_);
  }

  // A large ratio makes libsoxr take a few frames per call and answer nothing until its filter is
  // full, so it is asked again for as long as it takes input or gives output.
  int Pull(double* out, int max_out) override {
    const size_t pending_frames = pending_.size() / channels_;
    size_t taken = 0;
    int total = 0;
    while (total < max_out) {
      size_t used = 0;
      size_t made = 0;
      // A null input would tell libsoxr that the stream has ended, so an empty one points
      // somewhere.
      static const double kNoInput = 0.0;
      const double* in = taken < pending_frames ? pending_.data() + taken * channels_ : &kNoInput;
      if (soxr_process(soxr_, in, pending_frames - taken, &used,
                       out + static_cast<size_t>(total) * channels_,
                       static_cast<size_t>(max_out - total), &made) != nullptr) {
        pending_.clear();
        return total;
      }
      taken += used;
      total += static_cast<int>(made);
      if (used == 0 && made == 0) break;
    }
    pending_.erase(pending_.begin(),
                   pending_.begin() + static_cast<std::ptrdiff_t>(taken * channels_));
    return total;
  }

  int Drain(double* out, int max_out) override {
    if (!pending_.empty()) {
      const int made = Pull(out, max_out);
      if (made > 0 || !pending_.empty()) return made;
    }
    size_t made = 0;
    if (soxr_process(soxr_, nullptr, 0, nullptr, out, static_cast<size_t>(max_out), &made) !=
        nullptr)
      return 0;
    return static_cast<int>(made);
  }

 private:
  soxr_t soxr_;
  int channels_;
  std::vector<double> pending_;  // input frames soxr has not taken yet
};

}  // namespace

std::unique_ptr<ResampleEngine> MakeSincEngine(double in_rate, double out_rate, int channels,
                                               int sinc_size) {
  if (!(in_rate > 0) || !(out_rate > 0) || channels < 1) return nullptr;
  const SincQuality& quality = QualityFor(sinc_size);
  soxr_quality_spec_t q_spec = soxr_quality_spec(SOXR_HQ, 0);
  q_spec.precision = quality.precision;
  q_spec.passband_end = quality.passband_end;
  const soxr_io_spec_t io_spec = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t soxr = soxr_create(in_rate, out_rate, static_cast<unsigned>(channels), &error, &io_spec,
                            &q_spec, &runtime);
  if (soxr == nullptr || error != nullptr) {
    if (soxr != nullptr) soxr_delete(soxr);
    return nullptr;
  }
  return std::make_unique<SincEngine>(soxr, channels);
}

}  // namespace axo
