#include "engine/stream_length.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace axo {

StatedLength StatedLengthOf(MediaSource& source) {
  StatedLength stated;
  stated.seconds = source.GetLength();
  stated.file_rate = source.GetSampleRate();
  const char* type = source.GetType();
  const double frame_samples = type != nullptr && std::strcmp(type, "MP3") == 0 ? 1152.0
                               : stated.file_rate <= 48000.0                    ? 4608.0
                                                                                : 16384.0;
  if (stated.file_rate > 0.0) stated.frame_seconds = frame_samples / stated.file_rate;
  return stated;
}

std::string ShortStreamReason(const StatedLength& stated, double delivered_seconds) {
  if (!(delivered_seconds > 0.0)) return "the file holds no audio it can play";
  // A stated length that is not a number promises nothing; a millisecond more covers the rounding
  // of a resampled length.
  if (!std::isfinite(stated.seconds) ||
      stated.seconds - delivered_seconds <= stated.frame_seconds + 0.001)
    return "";
  char text[160];
  std::snprintf(text, sizeof text, "the audio ends after %.3f s of the %.3f s the file states",
                delivered_seconds, stated.seconds);
  return text;
}

}  // namespace axo
