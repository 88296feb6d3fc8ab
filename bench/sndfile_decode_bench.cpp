// Decoding a 5-minute 44.1 kHz/16-bit stereo WAV file and a 5-minute 48 kHz stereo Opus file at
// their own rates through ReadSamples (4096 doubles a call), against ffmpeg decoding the same
// file to a WAV file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/realtime_counter.h"
#include "plugins/sndfile/sndfile_format.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/run_program.h"

namespace {

constexpr double kSeconds = 300.0;
constexpr int kWav = 0;

struct Input {
  std::string path;
  double rate;
};

const axo::fixtures::TempDir& Folder() {
  static const axo::fixtures::TempDir dir;
  return dir;
}

bool Sox(const std::string& path, int rate) {
  return axo::fixtures::RunQuietly({"/usr/bin/sox", "-q", "-n", "-r", std::to_string(rate), "-c",
                                    "2", "-b", "16", path, "synth", std::to_string(kSeconds),
                                    "pinknoise", "vol", "0.5"});
}

// Made once per run: the WAV by sox, the Opus by opusenc from a 48 kHz sox file.
const Input& Fixture(int kind) {
  static Input inputs[2];
  Input& input = inputs[kind];
  if (input.path.empty()) {
    const axo::fixtures::TempDir& dir = Folder();
    bool made = false;
    if (kind == kWav) {
      input = {dir.File("five-minutes.wav"), 44100};
      made = Sox(input.path, 44100);
    } else {
      input = {dir.File("five-minutes.opus"), 48000};
      made = Sox(dir.File("opus-source.wav"), 48000) &&
             axo::fixtures::RunQuietly(
                 {"/usr/bin/opusenc", "--quiet", dir.File("opus-source.wav"), input.path});
    }
    if (!made) std::fprintf(stderr, "could not make %s\n", input.path.c_str());
  }
  return input;
}

double g_rate = 44100;
double DeviceRate() { return g_rate; }

size_t DecodeOurs(const Input& input) {
  g_rate = input.rate;
  const axo::HostServices host{DeviceRate, nullptr, nullptr};
  std::unique_ptr<axo::MediaSource> source(
      axo::sndfile::CreateSndfileSource(input.path.c_str(), host));
  std::vector<double> buffer(4096);
  size_t total = 0;
  for (int n; source != nullptr && (n = source->ReadSamples(buffer.data(), 4096)) > 0;)
    total += static_cast<size_t>(n);
  benchmark::DoNotOptimize(buffer.data());
  return total;
}

void BM_SndfileDecode(benchmark::State& state) {
  const Input& input = Fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Opus files carry the encoder's pre-skip; a few milliseconds either way.
    if (DecodeOurs(input) < static_cast<size_t>((kSeconds - 0.1) * input.rate) * 2)
      state.SkipWithError("short decode");
  }
  axo::bench::SetRealtime(state, kSeconds);
}

// ffmpeg's decode of the same file into 16-bit WAV on the same disk.
void BM_SndfileDecode_Reference(benchmark::State& state) {
  const Input& input = Fixture(static_cast<int>(state.range(0)));
  const std::string out = Folder().File("ffmpeg-out.wav");
  for (auto _ : state) {
    if (!axo::fixtures::RunQuietly({"/usr/bin/ffmpeg", "-nostdin", "-loglevel", "error", "-y",
                                    "-threads", "1", "-i", input.path, "-f", "wav", out})) {
      state.SkipWithError("ffmpeg failed");
    }
  }
  std::remove(out.c_str());
  axo::bench::SetRealtime(state, kSeconds);
}

// Arg 0: the WAV file, 1: the Opus file.
BENCHMARK(BM_SndfileDecode)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();
BENCHMARK(BM_SndfileDecode_Reference)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
