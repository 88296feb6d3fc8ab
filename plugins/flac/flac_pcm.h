// One decoded FLAC frame to the delivered layout: interleaved stereo doubles, full scale ±1.
#pragma once

#include <cstdint>

namespace axo::flac {

// `channels` planar blocks of `frames` samples of `bits` (4..32) bits each. One channel goes to
// both sides; of more than two the first two are kept. Each value is the low `bits` bits of the
// decoded sample, sign-extended, times 2^-(bits-1). Writes 2 x `frames` doubles.
void ConvertFlacFrame(const int32_t* const* planes, int channels, int frames, int bits,
                      double* out);

}  // namespace axo::flac
