// The track analysis of a minute of music-like audio (a drum loop and chords) against libqm-dsp's
// own parts called directly on the same mono signal: the onset function, TempoTrackV2 and
// GetKeyMode, which the analysis is built on. The ratio is what the analysis adds: the mix to
// mono, the bass onsets, the key's high-pass and weights, the grid fit and the tempo choice.
#include <benchmark/benchmark.h>
#include <qm-dsp/dsp/keydetection/GetKeyMode.h>
#include <qm-dsp/dsp/onsets/DetectionFunction.h>
#include <qm-dsp/dsp/tempotracking/TempoTrackV2.h>

#include <vector>

#include "analysis/track_analyser.h"
#include "bench/realtime_counter.h"
#include "tests/analysis/synthetic_music.h"

namespace {

constexpr double kSeconds = 60.0;

const std::vector<double>& Music() {
  static const std::vector<double> music = axo::analysis::test::Mixed(
      axo::analysis::test::DrumLoop(124.0, 0.0, kSeconds),
      axo::analysis::test::Chords(9, {{0, true}, {5, true}, {7, false}, {0, true}}, kSeconds,
                                  4 * 60 / 124.0));
  return music;
}

void BM_TrackAnalysis(benchmark::State& state) {
  const std::vector<double>& music = Music();
  for (auto _ : state) {
    axo::analysis::TrackAnalyser analyser;
    for (size_t at = 0; at < music.size(); at += 8192)
      analyser.AddStereo(music.data() + at, std::min<size_t>(8192, music.size() - at));
    benchmark::DoNotOptimize(analyser.Finish());
  }
  axo::bench::SetRealtime(state, kSeconds);
}
BENCHMARK(BM_TrackAnalysis)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrackAnalysis_Reference(benchmark::State& state) {
  const std::vector<double>& music = Music();
  for (auto _ : state) {
    std::vector<double> mono(music.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5 * (music[2 * i] + music[2 * i + 1]);
    DetectionFunction onsets(DFConfig{512, 1024, DF_COMPLEXSD, 3, false, -1, -1});
    std::vector<double> values;
    for (size_t at = 0; at + 1024 <= mono.size(); at += 512)
      values.push_back(onsets.processTimeDomain(mono.data() + at));
    std::vector<double> periods(values.size()), tempi, beats;
    TempoTrackV2 tracker(44100, 512);
    tracker.calculateBeatPeriod(values, periods, tempi);
    tracker.calculateBeats(values, periods, beats);
    GetKeyMode keys(44100, 440, 5, 5);
    const size_t block = keys.getBlockSize();
    for (size_t at = 0; at + block <= mono.size(); at += block)
      benchmark::DoNotOptimize(keys.process(mono.data() + at));
    benchmark::DoNotOptimize(beats);
  }
  axo::bench::SetRealtime(state, kSeconds);
}
BENCHMARK(BM_TrackAnalysis_Reference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
