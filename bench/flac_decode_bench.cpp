// Decoding a 5-minute 44.1 kHz/16-bit stereo FLAC file at its own rate through ReadSamples
// (4096 doubles a call), against libFLAC decoding the same file into int32 buffers.
#include <FLAC/stream_decoder.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/realtime_counter.h"
#include "plugins/flac/flac_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"

namespace {

constexpr double kSeconds = 300.0;
constexpr double kRate = 44100.0;

double DeviceRate() { return kRate; }
void ReadMode(int* mode, int* size, int* count) {
  *mode = 2;
  *size = 262144;
  *count = 3;
}

// Two signals: a sine (tiny residuals, the decoder's fastest case, so our conversion weighs most)
// and noise (the decoder's slowest case).
const std::string& Fixture(int signal) {
  static axo::fixtures::TempDir dir;
  static std::string paths[2];
  std::string& path = paths[signal];
  if (path.empty()) {
    axo::fixtures::FlacFixtureOptions options;
    options.seconds = kSeconds;
    options.signal =
        signal == 0 ? axo::fixtures::FixtureSignal::kSine : axo::fixtures::FixtureSignal::kNoise;
    options.amplitude = signal == 0 ? 0.7 : 0.25;
    path = dir.File(signal == 0 ? "sine.flac" : "noise.flac");
    if (!axo::fixtures::WriteFlacFixture(path, options))
      std::fprintf(stderr, "could not write %s\n", path.c_str());
  }
  return path;
}

size_t DecodeOurs(const std::string& path) {
  const axo::HostServices host{DeviceRate, ReadMode, nullptr};
  std::unique_ptr<axo::MediaSource> source(axo::flac::CreateFlacSource(path.c_str(), host));
  std::vector<double> buffer(4096);
  size_t total = 0;
  for (int n; source != nullptr && (n = source->ReadSamples(buffer.data(), 4096)) > 0;)
    total += static_cast<size_t>(n);
  benchmark::DoNotOptimize(buffer.data());
  return total;
}

struct ReferenceSink {
  std::vector<int32_t> left, right;
  size_t total = 0;
};

FLAC__StreamDecoderWriteStatus CopyFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* client) {
  ReferenceSink& sink = *static_cast<ReferenceSink*>(client);
  const size_t n = frame->header.blocksize;
  if (sink.left.size() < n) {
    sink.left.resize(n);
    sink.right.resize(n);
  }
  std::memcpy(sink.left.data(), buffer[0], n * sizeof(int32_t));
  std::memcpy(sink.right.data(), buffer[frame->header.channels > 1 ? 1 : 0], n * sizeof(int32_t));
  benchmark::DoNotOptimize(sink.left.data());
  sink.total += 2 * n;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void IgnoreMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata*, void*) {}
void IgnoreError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

size_t DecodeReference(const std::string& path) {
  ReferenceSink sink;
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  FLAC__stream_decoder_init_file(decoder, path.c_str(), CopyFrame, IgnoreMetadata, IgnoreError,
                                 &sink);
  FLAC__stream_decoder_process_until_end_of_stream(decoder);
  FLAC__stream_decoder_finish(decoder);
  FLAC__stream_decoder_delete(decoder);
  return sink.total;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Ours, with the reference timed beside it in every iteration for the printed ratio.
void BM_FlacDecode(benchmark::State& state) {
  const std::string& path = Fixture(static_cast<int>(state.range(0)));
  double ours = 0, reference = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DecodeReference(path));
    reference += Seconds(std::chrono::steady_clock::now() - start);
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    const size_t doubles = DecodeOurs(path);
    ours += Seconds(std::chrono::steady_clock::now() - start);
    if (doubles != static_cast<size_t>(kSeconds * kRate) * 2) state.SkipWithError("short decode");
  }
  axo::bench::SetRealtime(state, kSeconds);
  // Our throughput as a share of libFLAC's own (1.0 = as fast).
  state.counters["ratio"] = reference / ours;
}

void BM_FlacDecode_Reference(benchmark::State& state) {
  const std::string& path = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeReference(path));
  axo::bench::SetRealtime(state, kSeconds);
}

BENCHMARK(BM_FlacDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FlacDecode_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
