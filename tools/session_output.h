// Where a session's mix goes: the WAV file (written beside the mixing when a core is free), the
// recording of channels 1 and 2 that Ctrl+Shift+R would make, and the figures of the summary.
// Nothing is left behind by a session that fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/mix_recorder.h"
#include "tools/output_file.h"
#include "tools/queued_wav_output.h"
#include "tools/tool_arguments.h"
#include "tools/wav_output.h"

namespace axo::tool {

class SessionOutput {
 public:
  // -o, --format, --channels and --record of `arguments`; `max_frames`: the most one Room asks.
  SessionOutput(const ToolArguments& arguments, int sample_rate, int max_frames);
  SessionOutput(const SessionOutput&) = delete;
  SessionOutput& operator=(const SessionOutput&) = delete;
  // Leaves no file unless Finish succeeded (output_file.h).
  ~SessionOutput();

  // Creates the WAV file and starts the recording; false, with the reason, leaving neither, also
  // when `least_frames` (the session's known length) would not fit in a WAV file.
  bool Open(double least_frames, std::string* error);
  // What the mixing callback copies channels 1 and 2 into; null without a recording.
  MixRing* recording_ring();

  // Room for `frames` frames of the mix, once the recording can take them too; null once
  // writing has failed. Valid until Commit.
  double* Room(int frames);
  // The `frames` frames of the last Room are the mix.
  void Commit(int frames);

  // Closes both files and gives them their names: true when both are whole, else false with the
  // reason and neither kept.
  bool Finish(std::string* error);

  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  double peak() const { return peak_; }
  int64_t clipped_samples() const { return clipped_; }

 private:
  const ToolArguments& arguments_;
  const int sample_rate_;
  const int channels_;
  const int max_frames_;
  WavOutput wav_;
  std::unique_ptr<QueuedWavOutput> queued_;
  OutputFile recording_file_;
  MixRecorder recorder_;
  double* room_ = nullptr;
  bool wav_created_ = false;
  bool recording_ = false;
  bool finished_ = false;
  int64_t frames_ = 0;
  double peak_ = 0.0;
  int64_t clipped_ = 0;  // samples beyond full scale
};

}  // namespace axo::tool
