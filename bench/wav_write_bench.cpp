// Writing 5 minutes of 44.1 kHz stereo doubles as a 16-bit WAV file, in blocks as axo-tool decode
// hands them over, against libsndfile writing the same doubles as 16-bit WAV (with clipping, as
// ours clips). Both write to /dev/null, so the conversion and the writes are timed, not the disk.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench/realtime_counter.h"
#include "platform/wav_file.h"

namespace {

constexpr double kSeconds = 300.0;
constexpr int kRate = 44100;
constexpr size_t kBlockFrames = 16384;  // 8 reads of 4096 doubles
constexpr char kSink[] = "/dev/null";

// Noise a little beyond full scale, so clipping is part of the work.
const std::vector<double>& Samples() {
  static const std::vector<double> samples = [] {
    std::vector<double> s(static_cast<size_t>(kSeconds * kRate) * 2);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-1.05, 1.05);
    for (double& v : s) v = value(random);
    return s;
  }();
  return samples;
}

void BM_WavWrite16(benchmark::State& state) {
  const std::vector<double>& samples = Samples();
  const size_t frames = samples.size() / 2;
  for (auto _ : state) {
    axo::WavWriter writer;
    if (!writer.Open(kSink, kRate, 2, axo::WavFormat::kInt16)) {
      state.SkipWithError("cannot open /dev/null");
      return;
    }
    for (size_t at = 0; at < frames; at += kBlockFrames)
      writer.Write(samples.data() + 2 * at, std::min(kBlockFrames, frames - at));
    writer.Close();
  }
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_WavWrite16_Reference(benchmark::State& state) {
  const std::vector<double>& samples = Samples();
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
  for (auto _ : state) {
    SF_INFO info = {};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(kSink, SFM_WRITE, &info);
    if (file == nullptr) {
      state.SkipWithError("libsndfile cannot open /dev/null");
      return;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    for (sf_count_t at = 0; at < frames; at += kBlockFrames) {
      const sf_count_t n = std::min<sf_count_t>(kBlockFrames, frames - at);
      sf_writef_double(file, samples.data() + 2 * at, n);
    }
    sf_close(file);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

BENCHMARK(BM_WavWrite16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_WavWrite16_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
