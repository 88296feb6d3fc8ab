// Resampling 44.1 -> 48 kHz stereo in each resample mode, fed the way a source feeds it (blocks of
// 4096 frames, 2048 output frames a pass), against libsoxr called directly at its default "high
// quality" on the same input. BM_ResampleQuality measures each mode once with sine tones.
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <cmath>
#include <vector>

#include "bench/realtime_counter.h"
#include "plugins/common/resampler.h"
#include "tests/fixtures/tone_analysis.h"

namespace {

constexpr double kInRate = 44100.0;
constexpr double kOutRate = 48000.0;
constexpr double kSeconds = 10.0;

const axo::HostResampleMode kModes[] = {
    {true, 1, false, 64, 32},  {true, 1, true, 16, 8},    {true, 1, true, 64, 32},
    {true, 1, true, 192, 96},  {true, 1, true, 384, 192}, {true, 1, true, 512, 256},
    {true, 1, true, 768, 384},
};

const std::vector<double>& Input() {
  static const std::vector<double> input = [] {
    // A chord of three tones: broadband enough to keep every filter tap busy.
    std::vector<double> a =
        axo::fixtures::StereoTone(static_cast<size_t>(kInRate * kSeconds), kInRate, 440, 0.3);
    const std::vector<double> b = axo::fixtures::StereoTone(a.size() / 2, kInRate, 5123, 0.2);
    const std::vector<double> c = axo::fixtures::StereoTone(a.size() / 2, kInRate, 15007, 0.1);
    for (size_t i = 0; i < a.size(); ++i) a[i] += b[i] + c[i];
    return a;
  }();
  return input;
}

// The delivery loop of an input source, then the end-of-stream flush. Returns output frames.
size_t Convert(const axo::HostResampleMode& mode, double in_rate, double out_rate,
               const std::vector<double>& input, std::vector<double>* keep) {
  axo::Resampler resampler;
  resampler.SetMode(mode);
  resampler.SetRates(in_rate, out_rate);
  std::vector<double> pass(axo::kResamplePassFrames * 2);
  size_t made = 0;
  const auto collect = [&](const double* out, int produced) {
    made += static_cast<size_t>(produced);
    if (keep != nullptr) keep->insert(keep->end(), out, out + 2 * produced);
  };
  const int total = static_cast<int>(input.size() / 2);
  for (int start = 0; start < total; start += 4096) {
    axo::FeedBlock(resampler, input.data() + 2 * start, std::min(4096, total - start), 2,
                   pass.data(), collect);
  }
  axo::FlushAll(resampler, 2, pass.data(), collect);
  return made;
}

void BM_Resample(benchmark::State& state) {
  const axo::HostResampleMode& mode = kModes[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(Convert(mode, kInRate, kOutRate, Input(), nullptr));
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_Resample_Reference(benchmark::State& state) {
  const std::vector<double>& input = Input();
  std::vector<double> out(static_cast<size_t>(kOutRate * kSeconds + 4096) * 2);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  for (auto _ : state) {
    size_t done = 0;
    soxr_oneshot(kInRate, kOutRate, 2, input.data(), input.size() / 2, nullptr, out.data(),
                 out.size() / 2, &done, &io, &quality, &runtime);
    benchmark::DoNotOptimize(done);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-30)); }

// Per mode: passband ripple (20 Hz .. 0.8 of the input Nyquist, 44.1 -> 48 kHz), the worst
// image and noise level beside an in-band tone, and the worst level of a tone above the new
// Nyquist frequency after 48 -> 44.1 kHz (stop-band rejection).
void BM_ResampleQuality(benchmark::State& state) {
  const axo::HostResampleMode& mode = kModes[state.range(0)];
  double lowest = 1e9, highest = -1e9, worst_residual = -1e9, worst_alias = -1e9;
  for (auto _ : state) {
    for (double f = 20.0; f <= 0.8 * kInRate / 2; f *= 1.25) {
      std::vector<double> out;
      Convert(mode, kInRate, kOutRate, axo::fixtures::StereoTone(22050, kInRate, f, 0.5), &out);
      const size_t skip = 2400, count = out.size() / 2 - 2 * skip;
      const axo::fixtures::ToneFit fit =
          axo::fixtures::FitTone(out.data() + 2 * skip, count, 2, kOutRate, f);
      lowest = std::min(lowest, Db(fit.amplitude / 0.5));
      highest = std::max(highest, Db(fit.amplitude / 0.5));
      worst_residual = std::max(worst_residual, Db(fit.residual_rms * std::sqrt(2.0) / 0.5));
    }
    for (double f = 22100.0; f < 24000.0; f += 300.0) {
      std::vector<double> out;
      Convert(mode, kOutRate, kInRate, axo::fixtures::StereoTone(24000, kOutRate, f, 1.0), &out);
      const size_t skip = 2205, count = out.size() / 2 - 2 * skip;
      worst_alias = std::max(
          worst_alias, Db(axo::fixtures::Rms(out.data() + 2 * skip, count, 2) * std::sqrt(2.0)));
    }
  }
  state.counters["ripple_db"] = highest - lowest;
  state.counters["image_noise_db"] = worst_residual;
  state.counters["stopband_db"] = -worst_alias;
}

BENCHMARK(BM_Resample)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resample_Reference)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleQuality)->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
