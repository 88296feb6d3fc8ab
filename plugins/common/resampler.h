// Sample-rate conversion of interleaved doubles: linear interpolation or windowed sinc.
#pragma once

#include <cstdint>
#include <memory>

#include "plugins/common/host_services.h"

namespace axo {

class ResampleEngine;

// Feeding is input-driven. Usage per decoded block: Push it, then Pull as much output as is wanted
// (what is not pulled yet stays inside, so output is made only on demand); at the end of the
// stream Flush until it returns 0.
// Output is aligned with the input (the filter's start-up delay is removed) and, after Flush, the
// total is round(input frames x out rate / in rate).
class Resampler {
 public:
  Resampler();
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // The host's five values. A sinc size below 4 turns sinc off; sizes are made even and capped at
  // 8192. Sinc sizes 16, 64, 192, 384, 512, 768 give rising quality; larger act as 768.
  void SetMode(bool interpolate, int filter_count, bool sinc, int sinc_size, int sinc_interp_size);
  void SetMode(const HostResampleMode& settings);
  // Rates below 1 count as 1. A change of rate restarts the stream.
  void SetRates(double in_rate, double out_rate);
  double InRate() const { return in_rate_; }
  double OutRate() const { return out_rate_; }

  // Takes all `frame_count` frames of `channels` (1..8) channels; other channel counts are ignored.
  void Push(const double* frames, int frame_count, int channels);
  // Writes at most `max_out` frames that the input so far allows to `out`; returns how many.
  int Pull(double* out, int max_out, int channels);
  // End of input: writes at most `max_out` of the frames still owed; returns 0 once drained.
  int Flush(double* out, int max_out, int channels);
  // Forgets all input; the next frames start a new stream.
  void Reset();

 private:
  void Rebuild(int channels);

  HostResampleMode mode_;
  double in_rate_ = 44100.0;
  double out_rate_ = 44100.0;
  int channels_ = 0;
  std::unique_ptr<ResampleEngine> engine_;
  int64_t frames_in_ = 0;
  int64_t frames_out_ = 0;
};

// True when the two rates are equal to double precision: a stream at one is already at the other.
bool RatesMatch(double a, double b);

// Output frames collected per produce pass.
inline constexpr int kResamplePassFrames = 2048;

// One decoded block through the resampler and all the output it allows, in passes of at most
// kResamplePassFrames frames. `pass` holds kResamplePassFrames x `channels` doubles;
// `emit(pass, frames)` receives each pass's output.
template <class Emit>
void FeedBlock(Resampler& resampler, const double* frames, int frame_count, int channels,
               double* pass, Emit&& emit) {
  resampler.Push(frames, frame_count, channels);
  for (int produced; (produced = resampler.Pull(pass, kResamplePassFrames, channels)) > 0;) {
    emit(static_cast<const double*>(pass), produced);
  }
}

// The end of the stream: every frame still owed, in passes as FeedBlock gives them.
template <class Emit>
void FlushAll(Resampler& resampler, int channels, double* pass, Emit&& emit) {
  for (int produced; (produced = resampler.Flush(pass, kResamplePassFrames, channels)) > 0;) {
    emit(static_cast<const double*>(pass), produced);
  }
}

}  // namespace axo
