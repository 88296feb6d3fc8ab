// The WAV file decode and render write: every failure with its reason, and no partial file left
// behind.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wav_file.h"

namespace axo::tool {

class WavOutput {
 public:
  // Creates `path` for `channels` at `sample_rate`. False, with the reason, when it cannot be
  // created or `expected_frames` would not fit in a WAV file.
  bool Open(const std::string& path, int sample_rate, int channels, WavFormat format,
            double expected_frames, std::string* error);
  // False once a write has failed; the reason comes from Finish.
  bool Write(const double* interleaved, size_t frames);
  int channels() const { return channels_; }
  // Closes the file; after any failure removes it and gives the reason.
  bool Finish(std::string* error);
  uint64_t frames_written() const { return writer_.frames_written(); }

 private:
  WavWriter writer_;
  std::string path_;
  int channels_ = 2;
  size_t frame_bytes_ = 0;
  std::string failure_;
};

}  // namespace axo::tool
