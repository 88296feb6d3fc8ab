// The "x_realtime" counter bench.sh shows beside each benchmark that processes audio: seconds of
// audio per second of wall time (the benchmark uses real time).
#pragma once

#include <benchmark/benchmark.h>

namespace axo::bench {

// `audio_seconds` is the audio one iteration processes.
inline void SetRealtime(benchmark::State& state, double audio_seconds) {
  state.counters["x_realtime"] =
      benchmark::Counter(audio_seconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace axo::bench
