// A pitch shifter stand-in: tempo t hands out every t-th frame (so the frame count follows
// 1 / t); pitch is only recorded, it keeps the frame count as the real one does. With a latency
// it holds back the last `latency_frames` frames it was given, as a real one holds the frames it
// is still working on, until more input pushes them out.
#pragma once

#include <atomic>
#include <vector>

#include "plugin_host/plugin_api.h"

namespace axo::test {

class StubPitchShifter : public PitchShifter {
 public:
  StubPitchShifter() { ++live_count; }
  ~StubPitchShifter() override { --live_count; }

  void SetSampleRate(double hz) override { sample_rate = hz; }
  void SetChannels(int count) override { channels = count; }
  void SetPitch(double ratio) override { pitch = ratio; }
  void SetTempo(double ratio) override { tempo = ratio; }
  void Clear() override {
    pending_.clear();
    position_ = 0.0;
    ++clears;
  }
  double* BeginInput(int frames) override {
    input_.resize(2 * static_cast<size_t>(frames));
    return input_.data();
  }
  void EndInput(int frames) override {
    pending_.insert(pending_.end(), input_.begin(), input_.begin() + 2 * frames);
  }
  int ReceiveSamples(int max_frames, double* out) override {
    const size_t given = pending_.size() / 2;
    const size_t held = static_cast<size_t>(latency_frames);
    const size_t available = given > held ? given - held : 0;
    int written = 0;
    while (written < max_frames && static_cast<size_t>(position_) < available) {
      const size_t frame = static_cast<size_t>(position_);
      out[2 * written] = pending_[2 * frame];
      out[2 * written + 1] = pending_[2 * frame + 1];
      ++written;
      position_ += tempo;
    }
    const size_t used = std::min(available, static_cast<size_t>(position_));
    pending_.erase(pending_.begin(), pending_.begin() + 2 * used);
    position_ -= static_cast<double>(used);
    return written;
  }

  double sample_rate = 0.0;
  int channels = 0;
  double pitch = 1.0;
  double tempo = 1.0;
  int clears = 0;
  int latency_frames = 0;
  static inline std::atomic<int> live_count{0};

 private:
  std::vector<double> input_;
  std::vector<double> pending_;
  double position_ = 0.0;
};

}  // namespace axo::test
