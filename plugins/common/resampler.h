// Sample-rate conversion of interleaved doubles: linear interpolation or windowed sinc.
#pragma once

#include <cstdint>
#include <memory>

#include "plugins/common/host_services.h"

namespace axo {

class ResampleEngine;

// Feeding is input-driven. Usage per decoded block: Prepare, write the frames, Produce (more
// Produce calls with 0 frames collect what is still ready); at the end of the stream Flush until
// it returns 0.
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

  // Asks room for `frames` input frames of `channels` (1..8) channels; writes where to put them
  // into `dest` and returns how many to write (at most 4096, so long blocks take several passes).
  int Prepare(int frames, int channels, double** dest);
  // Takes `frames` frames written after Prepare (0: none) and writes at most `max_out` frames to
  // `out`. Returns the frames written.
  int Produce(double* out, int frames, int max_out, int channels);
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
  std::unique_ptr<double[]> input_;
  int input_capacity_ = 0;
  int64_t frames_in_ = 0;
  int64_t frames_out_ = 0;
};

// Output frames collected per produce pass.
inline constexpr int kResamplePassFrames = 2048;

// One decoded block through the resampler in the sources' sequence: Prepare, copy from the frame
// where the previous pass stopped, Produce at most kResamplePassFrames frames, and repeat (later
// passes collect what is still ready) until nothing is taken or produced. `pass` holds
// kResamplePassFrames x `channels` doubles; `emit(pass, frames)` receives each pass's output.
template <class Emit>
void FeedBlock(Resampler& resampler, const double* frames, int frame_count, int channels, double* pass, Emit&& emit) {
  int remaining = frame_count;
  for (;;) {
    int take = 0;
    if (remaining > 0) {
      double* room = nullptr;
      take = resampler.Prepare(remaining, channels, &room);
      take = take < remaining ? take : remaining;
      const double* from = frames + static_cast<size_t>(frame_count - remaining) * channels;
      for (size_t i = 0; i < static_cast<size_t>(take) * channels; ++i) room[i] = from[i];
    }
    const int produced = resampler.Produce(pass, take, kResamplePassFrames, channels);
    if (produced > 0) emit(static_cast<const double*>(pass), produced);
    remaining -= take;
    if (produced == 0 && (remaining < 1 || take == 0)) return;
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
