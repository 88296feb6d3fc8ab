#include "plugins/sndfile/stereo_frames.h"

#include <cstring>

namespace axo::sndfile {

void TakeStereo(const double* in, int channels, StereoPair pair, int64_t frames, double* out) {
  if (channels == 2 && pair.left == 0 && pair.right == 1) {
    if (out != in) std::memcpy(out, in, static_cast<size_t>(frames) * 2 * sizeof(double));
    return;
  }
  for (int64_t i = 0; i < frames; ++i) {
    const double* frame = in + i * channels;
    out[2 * i] = frame[pair.left];
    out[2 * i + 1] = frame[pair.right];
  }
}

}  // namespace axo::sndfile
