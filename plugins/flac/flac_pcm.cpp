#include "plugins/flac/flac_pcm.h"

#include <cmath>

namespace axo::flac {

void ConvertFlacFrame(const int32_t* const* planes, int channels, int frames, int bits,
                      double* out) {
  const int shift = 32 - bits;
  const double scale = std::ldexp(1.0, 1 - bits);
  const int32_t* left = planes[0];
  const int32_t* right = channels >= 2 ? planes[1] : planes[0];
  for (int i = 0; i < frames; ++i) {
    // Shift up as unsigned and back down arithmetically: keeps the low bits, sign-extended.
    const int32_t l = static_cast<int32_t>(static_cast<uint32_t>(left[i]) << shift) >> shift;
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(right[i]) << shift) >> shift;
    out[2 * i] = static_cast<double>(l) * scale;
    out[2 * i + 1] = static_cast<double>(r) * scale;
  }
}

}  // namespace axo::flac
