// The SoundTouch plug-in at tempo 1.08 on five minutes of stereo, fed the way the render thread
// feeds it, against libSoundTouch called directly with the same tuning on the same signal.
#include <SoundTouch.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

#include "bench/realtime_counter.h"
#include "plugin_host/plugin_api.h"
#include "plugins/soundtouch/soundtouch_tuning.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kSeconds = 300.0;
constexpr double kTempo = 1.08;
constexpr int kBlockFrames = 2048;  // one render pass

// A few partials with a slow tremolo and a little noise: enough structure for the splice search
// to work as it does on music.
const std::vector<double>& Signal() {
  static const std::vector<double> signal = [] {
    const size_t frames = static_cast<size_t>(kRate * kSeconds);
    std::vector<double> s(2 * frames);
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
      const double t = i / kRate;
      const double tremolo = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 0.5 * t);
      double v = 0.3 * std::sin(2 * std::numbers::pi * 110.0 * t) +
                 0.2 * std::sin(2 * std::numbers::pi * 440.0 * t) +
                 0.1 * std::sin(2 * std::numbers::pi * 1320.0 * t);
      noise = noise * 1664525u + 1013904223u;
      v = tremolo * v + 0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5);
      s[2 * i] = v;
      s[2 * i + 1] = 0.8 * v;
    }
    return s;
  }();
  return signal;
}

const std::vector<float>& FloatSignal() {
  static const std::vector<float> signal(Signal().begin(), Signal().end());
  return signal;
}

// The plug-in, loaded and entered the way AXO loads it; registration and GetFunc are minimal.
axo::PitchShifterRegistration* registration = nullptr;

int Register(const char* name, void* record) {
  registration = static_cast<axo::PitchShifterRegistration*>(record);
  return 1;
}
axo::HostFunction GetFunc(const char*) { return nullptr; }

bool LoadPlugin() {
  static axo::PluginInfo info{axo::kPluginApiVersion, 0, nullptr, &Register, &GetFunc};
  void* library = dlopen(AXO_SOUNDTOUCH_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  auto entry = library != nullptr
                   ? reinterpret_cast<AxoPluginEntry>(dlsym(library, AXO_PLUGIN_ENTRY_NAME))
                   : nullptr;
  return entry != nullptr && entry(library, &info) == 1 && registration != nullptr;
}

void BM_SoundTouchTempo(benchmark::State& state) {
  if (registration == nullptr && !LoadPlugin()) {
    state.SkipWithError("axo-soundtouch.so did not load");
    return;
  }
  const std::vector<double>& in = Signal();
  const int wanted = static_cast<int>(kBlockFrames * (1.0 / kTempo));
  std::vector<double> out(2 * wanted);
  for (auto _ : state) {
    std::unique_ptr<axo::PitchShifter> shifter(registration->Create());
    size_t produced = 0;
    for (size_t at = 0; at + 2 * kBlockFrames <= in.size(); at += 2 * kBlockFrames) {
      shifter->SetSampleRate(kRate);
      shifter->SetChannels(2);
      shifter->SetPitch(1.0);
      shifter->SetTempo(kTempo);
      std::copy_n(&in[at], 2 * kBlockFrames, shifter->BeginInput(kBlockFrames));
      shifter->EndInput(kBlockFrames);
      produced += shifter->ReceiveSamples(wanted, out.data());
    }
    benchmark::DoNotOptimize(produced);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

void BM_SoundTouchTempo_Reference(benchmark::State& state) {
  const std::vector<float>& in = FloatSignal();
  const int wanted = static_cast<int>(kBlockFrames * (1.0 / kTempo));
  std::vector<float> out(2 * wanted);
  for (auto _ : state) {
    soundtouch::SoundTouch st;
    st.setChannels(2);
    axo::soundtouch::ApplyMusicTuning(st);
    st.setSampleRate(static_cast<unsigned>(kRate));
    st.setTempo(kTempo);
    size_t produced = 0;
    for (size_t at = 0; at + 2 * kBlockFrames <= in.size(); at += 2 * kBlockFrames) {
      st.putSamples(&in[at], kBlockFrames);
      produced += st.receiveSamples(out.data(), wanted);
    }
    benchmark::DoNotOptimize(produced);
  }
  axo::bench::SetRealtime(state, kSeconds);
}

BENCHMARK(BM_SoundTouchTempo)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SoundTouchTempo_Reference)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Keeps the real time of each run so that main can print the ratio of the pair.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.benchmark_name().starts_with("BM_SoundTouchTempo_Reference"))
        reference = run.GetAdjustedRealTime();
      else if (run.benchmark_name().starts_with("BM_SoundTouchTempo"))
        ours = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ours = 0.0;
  double reference = 0.0;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.ours > 0.0 && reporter.reference > 0.0)
    std::printf("ratio: %.3f (plug-in time / libSoundTouch time)\n",
                reporter.ours / reporter.reference);
  benchmark::Shutdown();
  return 0;
}
