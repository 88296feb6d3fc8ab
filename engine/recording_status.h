// What the windows show of a recording of the mix.
#pragma once

#include <cstdint>
#include <string>

namespace axo {

struct RecordingStatus {
  bool recording = false;
  double seconds = 0.0;  // of audio taken from the mix
  int64_t overruns = 0;  // callbacks that found the recorder's ring full
  double dropped_seconds = 0.0;
  // Why the recording stopped taking the mix (a write failed); "" while all is well. The file
  // keeps what was written before.
  std::string error;
};

}  // namespace axo
