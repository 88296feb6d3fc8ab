// The render pass of a Track playing a beat loop, its seam crossed inside every block, against the
// same pass playing straight on: what a loop costs the render thread. Argument: the loop's length
// in 1/16 beats at 120 BPM (1 is 1378 frames, shorter than one render block).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/engine_bench_source.h"
#include "bench/realtime_counter.h"
#include "engine/antidote.h"
#include "engine/render_system.h"

namespace axo::bench {
namespace {

constexpr double kRate = 44100.0;
constexpr int kBufferMs = 200;
constexpr int kDrainFrames = 4096;

struct LoopDeck {
  explicit LoopDeck(double beats)
      : antidote(BenchSettings(kRate, kBufferMs)),
        render(antidote, BenchSettings(kRate, kBufferMs), ToneServices(kRate)) {
    render.loader().LoadFile("tone");
    render.loader().Step();
    render.Run({TrackAction::kToggleRepeat});
    render.Run({TrackAction::kSetBpm, 120});
    render.Run({TrackAction::kPlay});
    render.RenderPass();
    if (beats > 0) render.Run({TrackAction::kBeatLoop, beats});
  }
  Antidote antidote;
  RenderSystem render;
};

// Mixes away `frames` outside the timing, then times the pass that renders them again.
void RenderRefills(benchmark::State& state, LoopDeck& deck) {
  std::vector<double> out(2 * kDrainFrames);
  MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
  for (auto _ : state) {
    state.PauseTiming();
    deck.render.MixAudio(&buffer, static_cast<int>(out.size()), 2);
    state.ResumeTiming();
    deck.render.RenderPass();
    benchmark::ClobberMemory();
  }
  SetRealtime(state, kDrainFrames / kRate);
}

void BM_LoopedRender(benchmark::State& state) {
  LoopDeck deck(static_cast<double>(state.range(0)) / 16);
  RenderRefills(state, deck);
}

void BM_LoopedRender_Reference(benchmark::State& state) {
  LoopDeck deck(0);
  RenderRefills(state, deck);
}

BENCHMARK(BM_LoopedRender)->Arg(1)->Arg(64)->UseRealTime();
BENCHMARK(BM_LoopedRender_Reference)->Arg(1)->Arg(64)->UseRealTime();

}  // namespace
}  // namespace axo::bench

BENCHMARK_MAIN();
