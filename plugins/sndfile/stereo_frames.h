// Interleaved frames of any channel count to the delivered layout: interleaved stereo.
#pragma once

#include <cstdint>

namespace axo::sndfile {

// `frames` frames of `channels` (1 or more) doubles each: one channel goes to both sides, of
// more than two the first two are kept. Writes 2 x `frames` doubles; `out` may equal `in` only
// when `channels` is 2.
void TakeStereo(const double* in, int channels, int64_t frames, double* out);

}  // namespace axo::sndfile
