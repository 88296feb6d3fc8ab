// Decoding a 5-minute 320 kbps stereo MP3 at its own rate through ReadSamples (4096 doubles a
// call), against libmpg123 decoding the whole file with its own framing into float buffers.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/mp3_bench_inputs.h"
#include "bench/realtime_counter.h"
#include "plugins/mp3/mp3_source.h"

namespace {

constexpr double kSeconds = 300.0;

size_t DecodeOurs(const std::string& path) {
  axo::mp3::Mp3Source source;
  if (!source.Open(path.c_str(), axo::mp3::bench::Host())) return 0;
  std::vector<double> buffer(4096);
  size_t total = 0;
  for (int n; (n = source.ReadSamples(buffer.data(), 4096)) > 0;) total += static_cast<size_t>(n);
  benchmark::DoNotOptimize(buffer.data());
  return total;
}

size_t DecodeReference(const std::string& path) {
  mpg123_handle* mh = mpg123_new(nullptr, nullptr);
  mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  mpg123_format_none(mh);
  mpg123_format(mh, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  size_t total = 0;
  if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
    for (;;) {
      off_t num = 0;
      unsigned char* audio = nullptr;
      size_t bytes = 0;
      const int r = mpg123_decode_frame(mh, &num, &audio, &bytes);
      if (r == MPG123_NEW_FORMAT) continue;
      if (r != MPG123_OK) break;
      benchmark::DoNotOptimize(audio);
      total += bytes / sizeof(float);
    }
    mpg123_close(mh);
  }
  mpg123_delete(mh);
  return total;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_Mp3Decode(benchmark::State& state) {
  const std::string& path = axo::mp3::bench::FiveMinutes320();
  double ours = 0, reference = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DecodeOurs(path));
    const auto t1 = std::chrono::steady_clock::now();
    state.PauseTiming();
    benchmark::DoNotOptimize(DecodeReference(path));
    const auto t2 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    ours += Seconds(t1 - t0);
    reference += Seconds(t2 - t1);
  }
  axo::bench::SetRealtime(state, kSeconds);
  // Throughput of ours relative to libmpg123 alone; 1.0 is as fast.
  state.counters["throughput_vs_mpg123"] = reference / ours;
  std::printf("ratio: %.3f (MP3 decode throughput, ours / libmpg123)\n", reference / ours);
}

void BM_Mp3Decode_Reference(benchmark::State& state) {
  const std::string& path = axo::mp3::bench::FiveMinutes320();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeReference(path));
  axo::bench::SetRealtime(state, kSeconds);
}

BENCHMARK(BM_Mp3Decode)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Mp3Decode_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
