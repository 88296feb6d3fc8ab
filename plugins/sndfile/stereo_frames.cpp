#include "plugins/sndfile/stereo_frames.h"

#include <cstring>

namespace axo::sndfile {

void TakeStereo(const double* in, int channels, int64_t frames, double* out) {
  if (channels == 2) {
    if (out != in) std::memcpy(out, in, static_cast<size_t>(frames) * 2 * sizeof(double));
    return;
  }
  const int right = channels >= 2 ? 1 : 0;
  for (int64_t i = 0; i < frames; ++i) {
    const double* frame = in + i * channels;
    out[2 * i] = frame[0];
    out[2 * i + 1] = frame[right];
  }
}

}  // namespace axo::sndfile
