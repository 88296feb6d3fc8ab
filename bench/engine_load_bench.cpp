// Loading into an antidote slot. A synthetic in-memory source stands in for a decoder, so the
// figures are the engine's own: storing, measuring and outlining.
//   BM_Load: a 5-minute source through LoadFile and the load step with normalization mode 3 and
//     the waveform points; its reference runs the same parts one after the other on their own
//     (reading the source, converting and copying to 16-bit, the loudness meter, the points).
//   BM_LoadMode/m: the same load for each ebur128_mode m, as times real time; its reference is
//     libebur128 alone in that mode on the same blocks.
//   BM_LoudnessState/flags: libebur128 alone with those flags, the bound of the loads that split
//     their measuring over states.
//   BM_TruePeak/n: true peak split in time over n helper threads (and the calling one), fed the
//     tone in the load's blocks; its reference is one libebur128 true-peak state.
//   BM_SlotMemory/f: the bytes a slot holds after a 5-minute load in storage format f, against
//     the audio's own size in that format (counter "ratio").
#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <memory>
#include <vector>

#include "bench/engine_bench_source.h"
#include "bench/realtime_counter.h"
#include "engine/antidote.h"
#include "engine/core_budget.h"
#include "engine/loudness_meter.h"
#include "engine/render_system.h"
#include "engine/sample_format.h"
#include "engine/true_peak_meter.h"
#include "engine/waveform_points.h"

namespace axo::bench {
namespace {

constexpr double kRate = 44100.0;
constexpr double kSeconds = 300.0;
constexpr int kBlock = 4096;

EngineSettings LoadSettings(int ebur128_mode, int format = 0) {
  EngineSettings settings;
  settings.sample_rate = kRate;
  settings.storage_format = format;
  settings.loudness.normalize = true;
  settings.loudness.mode_flags = LoudnessModeFlags(ebur128_mode);
  return settings;
}

// An antidote and a render system that load the tone into track 1 on demand.
struct Loader {
  explicit Loader(const EngineSettings& settings)
      : antidote(settings), render(antidote, settings, Services()) {}
  static EngineServices Services() {
    EngineServices services;
    services.create_source = [](const char*) -> MediaSource* {
      return new ToneSource(kSeconds, kRate);
    };
    return services;
  }
  void Load() {
    render.loader().LoadFile("tone");
    render.loader().Step();
  }
  Antidote antidote;
  RenderSystem render;
};

void BM_Load(benchmark::State& state) {
  Loader loader(LoadSettings(3));
  for (auto _ : state) loader.Load();
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_Load_Reference(benchmark::State& state) {
  const EngineSettings settings = LoadSettings(3);
  ToneSource source(kSeconds, kRate);
  std::vector<double> block(kBlock);
  std::vector<double> decoded(static_cast<size_t>(kSeconds * kRate) * 2);
  std::vector<uint8_t> stored(decoded.size() * BytesPerSample(0));
  LoudnessMeter meter(settings.loudness, kRate);
  WaveformPoints points(kRate);
  for (auto _ : state) {
    source.Rewind();
    size_t filled = 0;
    while (int n = source.ReadSamples(block.data(), kBlock)) {
      std::copy_n(block.data(), n, decoded.data() + filled);
      filled += n;
    }
    for (size_t at = 0; at < filled; at += kBlock) {
      const size_t n = std::min<size_t>(kBlock, filled - at);
      EncodeSamples(0, decoded.data() + at, n, stored.data() + at * 2);
    }
    meter.Reset();
    meter.Begin();
    for (size_t at = 0; at < filled; at += kBlock)
      meter.Add(decoded.data() + at, std::min<size_t>(kBlock, filled - at) / 2);
    meter.Finish();
    points.Reset();
    points.Reserve(kSeconds);
    for (size_t at = 0; at < filled; at += kBlock)
      points.Add(decoded.data() + at, std::min<size_t>(kBlock, filled - at) / 2);
    benchmark::DoNotOptimize(meter.figures().integrated);
    benchmark::DoNotOptimize(points.count());
  }
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_LoadMode(benchmark::State& state) {
  Loader loader(LoadSettings(static_cast<int>(state.range(0))));
  for (auto _ : state) loader.Load();
  axo::bench::SetRealtime(state, kSeconds);
}

// The 5-minute tone, whole.
std::vector<double> ToneSamples() {
  ToneSource source(kSeconds, kRate);
  std::vector<double> samples(static_cast<size_t>(kSeconds * kRate) * 2);
  source.ReadSamples(samples.data(), static_cast<int>(samples.size()));
  return samples;
}

// libebur128 alone, one state with `flags`, fed the 5-minute tone in the load's blocks.
void MeasureAlone(benchmark::State& state, int flags) {
  const std::vector<double> samples = ToneSamples();
  for (auto _ : state) {
    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(kRate), flags);
    for (size_t at = 0; at < samples.size(); at += kBlock) {
      ebur128_add_frames_double(meter, samples.data() + at,
                                std::min<size_t>(kBlock, samples.size() - at) / 2);
    }
    double value = 0.0;
    if ((flags & EBUR128_MODE_I) == EBUR128_MODE_I) ebur128_loudness_global(meter, &value);
    benchmark::DoNotOptimize(value);
    ebur128_destroy(&meter);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_LoadMode_Reference(benchmark::State& state) {
  MeasureAlone(state, LoudnessModeFlags(static_cast<int>(state.range(0))));
}

// One libebur128 state per set of flags: 1 is the K-weighting filter that every state runs, 15
// mode 3's whole state, 7 and 11 the two states it splits into when two helpers are free (the
// loudness state, and the one for loudness range that also samples the windows, which adds
// little). A mode-3 load cannot be faster than the slower of 7 and 11.
void BM_LoudnessState(benchmark::State& state) {
  MeasureAlone(state, static_cast<int>(state.range(0)));
}

void BM_TruePeak(benchmark::State& state) {
  const std::vector<double> samples = ToneSamples();
  const int helpers = static_cast<int>(state.range(0));
  CoreBudget budget(helpers);
  for (auto _ : state) {
    std::vector<CoreLease> leases;
    for (int i = 0; i < helpers; ++i) leases.push_back(budget.TryHelper());
    TruePeakMeter meter(kRate, 2, std::move(leases));
    for (size_t at = 0; at < samples.size(); at += kBlock)
      meter.Add(samples.data() + at, std::min<size_t>(kBlock, samples.size() - at) / 2);
    TruePeakMeter::Peaks peaks;
    meter.Finish(&peaks);
    benchmark::DoNotOptimize(peaks);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

// Run beside each of ours for the table; the argument changes nothing.
void BM_TruePeak_Reference(benchmark::State& state) { MeasureAlone(state, EBUR128_MODE_TRUE_PEAK); }

void BM_SlotMemory(benchmark::State& state) {
  const int format = static_cast<int>(state.range(0));
  Loader loader(LoadSettings(3, format));
  for (auto _ : state) loader.Load();
  const AntidoteSlot& slot = *loader.antidote.slot(0);
  const double ideal = kSeconds * kRate * 2 * BytesPerSample(format);
  state.counters["bytes"] = static_cast<double>(slot.MemoryBytes());
  state.counters["ideal_bytes"] = ideal;
  state.counters["ratio"] = static_cast<double>(slot.MemoryBytes()) / ideal;
}

void HelperThreads(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(1)
      ->Arg(2)
      ->Arg(4)
      ->Arg(6)
      ->Arg(8)
      ->Arg(10)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark->Iterations(3);
}

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_Load_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LoadMode)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_LoadMode_Reference)
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_LoudnessState)
    ->Arg(EBUR128_MODE_M)
    ->Arg(EBUR128_MODE_I | EBUR128_MODE_S)
    ->Arg(EBUR128_MODE_LRA)
    ->Arg(EBUR128_MODE_I | EBUR128_MODE_LRA)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);
BENCHMARK(BM_TruePeak)->Apply(HelperThreads);
BENCHMARK(BM_TruePeak_Reference)->Apply(HelperThreads);
BENCHMARK(BM_SlotMemory)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace axo::bench

BENCHMARK_MAIN();
