// Interleaved frames of any channel count to the delivered layout: interleaved stereo.
#pragma once

#include <cstdint>

namespace axo::sndfile {

// The channels of a frame that play as left and right (both 0 for mono).
struct StereoPair {
  int left = 0;
  int right = 1;
};

// `frames` frames of `channels` (1 or more) doubles each, of which `pair` names two below
// `channels`: writes 2 x `frames` doubles. `out` may equal `in` only when `channels` is 2 and the
// pair is 0 and 1.
void TakeStereo(const double* in, int channels, StereoPair pair, int64_t frames, double* out);

}  // namespace axo::sndfile
