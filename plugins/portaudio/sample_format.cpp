#include "plugins/portaudio/sample_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace axo::portaudio {
namespace {

// Scales, rounds and clips one sample to a signed integer of `bits` bits.
template <int bits>
int32_t ToInteger(double v) {
  constexpr double kScale = static_cast<double>(int64_t{1} << (bits - 1));
  constexpr double kMax = kScale - 1.0;
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v * kScale, -kScale, kMax)));
}

float ToFloat(double v) {
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(v, -1.0, 1.0));
}

}  // namespace

SampleFormat SampleFormatForBitDepth(int bit_depth) {
  switch (bit_depth) {
    case 1:
      return SampleFormat::kInt24;
    case 2:
      return SampleFormat::kInt32;
    case 3:
      return SampleFormat::kFloat32;
    default:
      return SampleFormat::kInt16;
  }
}

size_t BytesPerSample(SampleFormat format) {
  switch (format) {
    case SampleFormat::kInt16:
      return 2;
    case SampleFormat::kInt24:
      return 3;
    case SampleFormat::kInt32:
      return 4;
    case SampleFormat::kFloat32:
      return 4;
  }
  return 2;
}

void ConvertSamples(const double* in, size_t count, SampleFormat format, void* out) {
  switch (format) {
    case SampleFormat::kInt16: {
      auto* dst = static_cast<int16_t*>(out);
      for (size_t i = 0; i < count; ++i) dst[i] = static_cast<int16_t>(ToInteger<16>(in[i]));
      break;
    }
    case SampleFormat::kInt24: {
      // Little-endian packed, as the device takes 24-bit samples.
      auto* dst = static_cast<uint8_t*>(out);
      for (size_t i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(ToInteger<24>(in[i]));
        dst[3 * i] = static_cast<uint8_t>(v);
        dst[3 * i + 1] = static_cast<uint8_t>(v >> 8);
        dst[3 * i + 2] = static_cast<uint8_t>(v >> 16);
      }
      break;
    }
    case SampleFormat::kInt32: {
      auto* dst = static_cast<int32_t*>(out);
      for (size_t i = 0; i < count; ++i) dst[i] = ToInteger<32>(in[i]);
      break;
    }
    case SampleFormat::kFloat32: {
      auto* dst = static_cast<float*>(out);
      for (size_t i = 0; i < count; ++i) dst[i] = ToFloat(in[i]);
      break;
    }
  }
}

}  // namespace axo::portaudio
