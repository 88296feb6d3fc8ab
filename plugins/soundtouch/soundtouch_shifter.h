// PitchShifter over libSoundTouch, one per Track, used by one thread at a time.
#pragma once

#include <SoundTouch.h>

#include <vector>

#include "plugin_host/plugin_api.h"

namespace axo::soundtouch {

class SoundTouchShifter final : public PitchShifter {
 public:
  SoundTouchShifter();

  void SetSampleRate(double hz) override;
  void SetChannels(int channels) override;
  void SetPitch(double ratio) override;
  void SetTempo(double ratio) override;
  void Clear() override;
  double* BeginInput(int frames) override;
  void EndInput(int frames) override;
  int ReceiveSamples(int max_frames, double* out) override;

 private:
  // SoundTouch with its output queue readable in place, so that samples go from there straight
  // into the caller's doubles.
  class OutputReadable : public ::soundtouch::SoundTouch {
   public:
    using FIFOProcessor::ptrBegin;
  };

  int Receive(int max_frames, double* out);

  OutputReadable st_;
  // The room handed out by BeginInput and its float copy for SoundTouch; both only grow, so a
  // steady block size allocates once.
  std::vector<double> input_;
  std::vector<float> input_floats_;
  int input_frames_ = 0;
  double sample_rate_ = 0.0;
  double pitch_ = 1.0;
  double tempo_ = 1.0;
};

}  // namespace axo::soundtouch
