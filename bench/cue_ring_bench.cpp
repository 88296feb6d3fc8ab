// The headphone ring's drift-following read (a step 0.3 % off 1, cubic interpolation) against
// libsoxr's variable-rate resampler doing the same stereo stretch block by block.
#include <benchmark/benchmark.h>
#include <soxr.h>

#include <cmath>
#include <vector>

#include "bench/realtime_counter.h"
#include "plugins/portaudio/cue_ring.h"

namespace {

constexpr size_t kBlock = 256;
constexpr double kRate = 48000.0;
constexpr double kDrift = 1.003;

std::vector<double> Tone(size_t frames) {
  std::vector<double> samples(2 * frames);
  for (size_t i = 0; i < frames; ++i)
    samples[2 * i] = samples[2 * i + 1] = 0.5 * std::sin(0.13 * i);
  return samples;
}

void BM_CueRing(benchmark::State& state) {
  axo::portaudio::CueRing ring(16 * kBlock, 4 * kBlock);
  const std::vector<double> in = Tone(kBlock);
  std::vector<double> out(2 * kBlock);
  double written = 0, read = 0;
  for (auto _ : state) {
    // Feed at the writer's clock, read at a reader's 0.3 % slower one.
    while (written < read * kDrift + 8 * kBlock) {
      ring.Write(in.data(), kBlock, 2, 0);
      written += kBlock;
    }
    ring.Read(out.data(), kBlock);
    read += kBlock;
    benchmark::DoNotOptimize(out.data());
  }
  axo::bench::SetRealtime(state, kBlock / kRate);
}
BENCHMARK(BM_CueRing)->UseRealTime();

void BM_CueRing_Reference(benchmark::State& state) {
  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, SOXR_VR);
  soxr_t soxr = soxr_create(1.0 + 0.005, 1.0, 2, &error, &io, &quality, nullptr);
  if (error != nullptr) {
    state.SkipWithError(error);
    return;
  }
  soxr_set_io_ratio(soxr, kDrift, 0);
  const std::vector<double> in = Tone(kBlock);
  std::vector<double> out(2 * kBlock);
  for (auto _ : state) {
    size_t done = 0;
    soxr_process(soxr, in.data(), kBlock, nullptr, out.data(), kBlock, &done);
    benchmark::DoNotOptimize(out.data());
  }
  soxr_delete(soxr);
  axo::bench::SetRealtime(state, kBlock / kRate);
}
BENCHMARK(BM_CueRing_Reference)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
