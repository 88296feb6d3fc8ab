// The load step's guard around MediaSource::ReadSamples: whatever the plug-in answers, the slot
// only ever sees whole stereo frames within the buffer.
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo {

class SourceReader {
 public:
  explicit SourceReader(MediaSource& source) : source_(source) {}

  // Fills up to `count` doubles (`count` even, at least 2) and returns an even number; 0 only at
  // the end. A negative answer ends the stream, one beyond `count` is cut to it, and an odd last
  // sample is held back to start the next read.
  int Read(double* buffer, int count);

 private:
  MediaSource& source_;
  bool ended_ = false;
  bool has_carry_ = false;
  double carry_ = 0.0;
};

// The load percentage from whole seconds of position and length, within 0..100.
int LoadPercent(double position_seconds, double length_seconds);

}  // namespace axo
