// What the windows show of a recording of the mix.
#pragma once

#include <cstdint>

namespace axo {

struct RecordingStatus {
  bool recording = false;
  double seconds = 0.0;  // of audio taken from the mix
  int64_t overruns = 0;  // callbacks that found the recorder's ring full
  double dropped_seconds = 0.0;
};

}  // namespace axo
