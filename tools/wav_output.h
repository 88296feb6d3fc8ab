// The WAV file decode and render write: every failure with its reason, and no partial file left
// behind (output_file.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/wav_file.h"
#include "tools/output_file.h"

namespace axo::tool {

class WavOutput {
 public:
  // Starts `path` for `channels` at `sample_rate`. False, with the reason, when it cannot be made
  // or `expected_frames` would not fit in a WAV file.
  bool Open(const std::string& path, int sample_rate, int channels, WavFormat format,
            double expected_frames, std::string* error);
  // False once a write has failed; the reason comes from Finish.
  bool Write(const double* interleaved, size_t frames);
  int channels() const { return channels_; }
  // Completes the file; false, with the reason, after any failure.
  bool Finish(std::string* error);
  // A finished file takes its name; until then (and when this is never called) there is none.
  bool Keep(std::string* error) { return output_.Keep(error); }
  uint64_t frames_written() const { return writer_.frames_written(); }

 private:
  OutputFile output_;
  WavWriter writer_;
  std::string path_;
  int channels_ = 2;
  size_t frame_bytes_ = 0;
  std::string failure_;
};

}  // namespace axo::tool
