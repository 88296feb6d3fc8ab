// MixAudio with twelve playing Tracks against a bare loop that scales and adds the same doubles
// and measures each track's peak and sum of squares (the decks' meters); the same while
// recording, against that loop followed by a plain 24-bit copy of channels 1-2 into a
// preallocated buffer; and the same with every Track's volume changed before every call, so that
// every gain ramps across the call, against the loop stepping each gain per frame. Then the master
// section's limiter and headphone split against the plain mix of the same Tracks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/engine_bench_source.h"
#include "bench/realtime_counter.h"
#include "engine/antidote.h"
#include "engine/mix_ring.h"
#include "engine/render_system.h"

namespace axo::bench {
namespace {

constexpr int kFrames = 512;
constexpr int kTracks = 12;
constexpr double kRate = 44100.0;
// The default queue of 200 ms, topped up (outside the timing) every 8 calls, 93 ms of audio,
// as the render thread does between callbacks.
constexpr int kBufferMs = 200;
constexpr int kCallsPerRefill = 8;

struct Deck {
  explicit Deck(const MasterSettings& master = {})
      : antidote(BenchSettings(kRate, kBufferMs)),
        render(antidote, WithMaster(BenchSettings(kRate, kBufferMs), master), ToneServices(kRate)) {
    for (int number = 1; number <= kTracks; ++number) {
      render.SetCurrentTrack(number);
      render.loader().LoadFile("tone");
      render.loader().Step();
      render.Run({TrackAction::kToggleRepeat});
      render.Run({TrackAction::kSetVolume, -1.0 * number});
      if (number % 3 == 0) render.Run({TrackAction::kToggleHeadphones});
      render.Run({TrackAction::kPlay});
    }
    render.RenderPass();
  }
  static EngineSettings WithMaster(EngineSettings settings, const MasterSettings& master) {
    settings.master = master;
    return settings;
  }
  Antidote antidote;
  RenderSystem render;
};

// The volume of Track `number` before call `call` when the volumes change before every call.
double RampingVolumeDb(int number, int call) { return -1.0 * number - (call % 2 ? 3.0 : 0.0); }

// Mixes into a buffer of `channels` as the output would, the queues topped up outside the
// timing; `ring` (may be null) records, drained outside the timing as the encoder thread drains
// it meanwhile. `ramping`: every volume changes before every call (the twelve commands are timed
// too: they take the render lock, as a window's command would).
void MixCalls(benchmark::State& state, Deck& deck, int channels, MixRing* ring, bool ramping) {
  deck.render.SetRecordingRing(ring);
  std::vector<double> out(kFrames * channels);
  MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
  int calls = 0;
  for (auto _ : state) {
    if (++calls % kCallsPerRefill == 0) {
      state.PauseTiming();
      deck.render.RenderPass();
      size_t frames = 0;
      while (ring != nullptr && (ring->Peek(&frames), frames > 0)) ring->Consume(frames);
      state.ResumeTiming();
    }
    for (int number = 1; ramping && number <= kTracks; ++number) {
      deck.render.SetCurrentTrack(number);
      deck.render.Run({TrackAction::kSetVolume, RampingVolumeDb(number, calls)});
    }
    benchmark::DoNotOptimize(deck.render.MixAudio(&buffer, static_cast<int>(out.size()), channels));
    benchmark::ClobberMemory();
  }
  deck.render.SetRecordingRing(nullptr);
  axo::bench::SetRealtime(state, kFrames / kRate);
}

// Arguments: channels, 1 to record, 1 to change every volume before every call.
void BM_MixAudio(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool recording = state.range(1) != 0;
  static Deck deck;
  static MixRing ring(static_cast<size_t>(kRate) * 4);
  if (recording) ring.Arm();
  MixCalls(state, deck, channels, recording ? &ring : nullptr, state.range(2) != 0);
  ring.Disarm();
  if (ring.dropped_frames() != 0) state.SkipWithError("the ring overran");
}

// The bare scale-and-add (with a gain stepped every frame when ramping), and when recording a
// plain 24-bit copy of channels 1-2 after it.
void BM_MixAudio_Reference(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool recording = state.range(1) != 0;
  const bool ramping = state.range(2) != 0;
  std::vector<std::vector<double>> blocks(kTracks, std::vector<double>(kFrames * 2, 0.25));
  std::vector<double> gains(kTracks, 0.5);
  std::vector<double> out(kFrames * channels);
  std::vector<int32_t> copy(kFrames * 2);
  std::vector<double> levels(kTracks * 4);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0);
    for (int t = 0; t < kTracks; ++t) {
      const double* in = blocks[t].data();
      const double g = gains[t];
      double peak[2] = {0.0, 0.0};
      double squares[2] = {0.0, 0.0};
      for (int f = 0; f < kFrames; ++f) {
        for (int c = 0; c < 2; ++c) {
          peak[c] = std::max(peak[c], std::fabs(in[2 * f + c]));
          squares[c] += in[2 * f + c] * in[2 * f + c];
        }
      }
      std::copy_n(peak, 2, &levels[4 * t]);
      std::copy_n(squares, 2, &levels[4 * t + 2]);
      double* to = out.data() + (channels == 4 && t % 3 == 0 ? 2 : 0);
      if (ramping) {
        const double step = 0.25 / kFrames;
        for (int f = 0; f < kFrames; ++f) {
          const double gain = g + step * (f + 1);
          to[channels * f] += gain * in[2 * f];
          to[channels * f + 1] += gain * in[2 * f + 1];
        }
      } else if (channels == 2) {
        for (int i = 0; i < kFrames * 2; ++i) to[i] += g * in[i];
      } else {
        for (int f = 0; f < kFrames; ++f) {
          to[4 * f] += g * in[2 * f];
          to[4 * f + 1] += g * in[2 * f + 1];
        }
      }
    }
    for (int f = 0; recording && f < kFrames; ++f) {
      for (int c = 0; c < 2; ++c) {
        const double scaled = std::clamp(out[f * channels + c] * 8388607.0, -8388607.0, 8388607.0);
        copy[2 * f + c] = static_cast<int32_t>(scaled >= 0 ? scaled + 0.5 : scaled - 0.5);
      }
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(copy.data());
    benchmark::DoNotOptimize(levels.data());
    benchmark::ClobberMemory();
  }
  axo::bench::SetRealtime(state, kFrames / kRate);
}

BENCHMARK(BM_MixAudio)->ArgsProduct({{2, 4}, {0, 1}, {0}})->Args({2, 0, 1})->UseRealTime();
BENCHMARK(BM_MixAudio_Reference)
    ->ArgsProduct({{2, 4}, {0, 1}, {0}})
    ->Args({2, 0, 1})
    ->UseRealTime();
// The limiter on the same twelve Tracks (argument: channels) against the plain mix: they sum far
// beyond full scale, so it reduces the gain all the time.
void BM_MixAudioLimiter(benchmark::State& state) {
  MasterSettings master;
  master.limiter = true;
  static Deck deck(master);
  MixCalls(state, deck, static_cast<int>(state.range(0)), nullptr, false);
}

// Two channels with the headphone split: four mixed in short runs and folded to two.
void BM_MixAudioSplit(benchmark::State& state) {
  MasterSettings master;
  master.headphones_split = true;
  static Deck deck(master);
  MixCalls(state, deck, static_cast<int>(state.range(0)), nullptr, false);
}

// The plain mix, the reference of both.
void PlainMix(benchmark::State& state) {
  static Deck deck;
  MixCalls(state, deck, static_cast<int>(state.range(0)), nullptr, false);
}

BENCHMARK(BM_MixAudioLimiter)->Arg(2)->Arg(4)->UseRealTime();
BENCHMARK(PlainMix)->Name("BM_MixAudioLimiter_Reference")->Arg(2)->Arg(4)->UseRealTime();
BENCHMARK(BM_MixAudioSplit)->Arg(2)->UseRealTime();
BENCHMARK(PlainMix)->Name("BM_MixAudioSplit_Reference")->Arg(2)->UseRealTime();

}  // namespace
}  // namespace axo::bench

BENCHMARK_MAIN();
