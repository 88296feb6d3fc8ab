// The device sample formats AXO offers and the conversion of its mix (doubles, full scale +-1.0)
// into them. Runs inside the device callback: no allocation, no locks.
#pragma once

#include <cstddef>

namespace axo::portaudio {

// In the order of the bit-depth setting: 0 16-bit, 1 24-bit, 2 32-bit, 3 32-bit float.
enum class SampleFormat { kInt16, kInt24, kInt32, kFloat32 };

// The format for a bit-depth setting; values out of range fall back to 16-bit.
SampleFormat SampleFormatForBitDepth(int bit_depth);

// Bytes of one sample in the device buffer (24-bit samples are packed in three bytes).
size_t BytesPerSample(SampleFormat format);

// Writes `count` samples to `out`, clipped to full scale; NaN becomes silence. Integers are
// scaled by 2^(bits-1) and rounded to nearest, so -1.0 reaches the most negative code and +1.0
// clips one code below 2^(bits-1).
void ConvertSamples(const double* in, size_t count, SampleFormat format, void* out);

}  // namespace axo::portaudio
