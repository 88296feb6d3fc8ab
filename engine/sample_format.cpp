#include "engine/sample_format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace axo {
namespace {

// v = x * scale; the ends clamp, everything else rounds half up: floor(v + 0.5). Clamping first
// gives the same ends, and within them v + 0.5 fits 32 bits, so the floor is a truncation moved
// down for negative fractions. Without branches or a call to floor the loops vectorise.
int32_t ToInteger(double x, double scale) {
  const double y = std::min(std::max(x * scale, -scale), scale - 1.0) + 0.5;
  const int32_t truncated = static_cast<int32_t>(y);
  return truncated - (static_cast<double>(truncated) > y ? 1 : 0);
}

template <typename T>
void EncodeAs(const double* in, size_t count, uint8_t* out, double scale) {
  for (size_t i = 0; i < count; ++i) {
    const T value = static_cast<T>(ToInteger(in[i], scale));
    std::memcpy(out + i * sizeof(T), &value, sizeof(T));
  }
}

template <typename T>
void DecodeAs(const uint8_t* in, size_t count, double* out, double scale) {
  for (size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, in + i * sizeof(T), sizeof(T));
    out[i] = static_cast<double>(value) / scale;
  }
}

constexpr double kScale16 = 32768.0;
constexpr double kScale24 = 8388608.0;
constexpr double kScale32 = 2147483648.0;

}  // namespace

int ClampStorageFormat(int format) {
  return format >= kStorageInt16 && format <= kStorageFloat64 ? format : kStorageInt16;
}

int BytesPerSample(int format) {
  static constexpr int kBytes[] = {2, 3, 4, 4, 8};
  return kBytes[ClampStorageFormat(format)];
}

int BitsPerSample(int format) { return BytesPerSample(format) * 8; }

void EncodeSamples(int format, const double* in, size_t count, uint8_t* out) {
  switch (ClampStorageFormat(format)) {
    case kStorageInt16:
      EncodeAs<int16_t>(in, count, out, kScale16);
      break;
    case kStorageInt24:
      for (size_t i = 0; i < count; ++i) {
        const uint32_t value = static_cast<uint32_t>(ToInteger(in[i], kScale24));
        out[3 * i] = static_cast<uint8_t>(value);
        out[3 * i + 1] = static_cast<uint8_t>(value >> 8);
        out[3 * i + 2] = static_cast<uint8_t>(value >> 16);
      }
      break;
    case kStorageInt32:
      EncodeAs<int32_t>(in, count, out, kScale32);
      break;
    case kStorageFloat32:
      for (size_t i = 0; i < count; ++i) {
        // Beyond the float range the value would become infinite.
        const float value = static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, in[i])));
        std::memcpy(out + 4 * i, &value, 4);
      }
      break;
    case kStorageFloat64:
      std::memcpy(out, in, count * sizeof(double));
      break;
  }
}

void DecodeSamples(int format, const uint8_t* in, size_t count, double* out) {
  switch (ClampStorageFormat(format)) {
    case kStorageInt16:
      DecodeAs<int16_t>(in, count, out, kScale16);
      break;
    case kStorageInt24:
      for (size_t i = 0; i < count; ++i) {
        uint32_t value =
            in[3 * i] | (in[3 * i + 1] << 8) | (static_cast<uint32_t>(in[3 * i + 2]) << 16);
        if (value & 0x800000u) value |= 0xFF000000u;
        out[i] = static_cast<double>(static_cast<int32_t>(value)) / kScale24;
      }
      break;
    case kStorageInt32:
      DecodeAs<int32_t>(in, count, out, kScale32);
      break;
    case kStorageFloat32:
      for (size_t i = 0; i < count; ++i) {
        float value;
        std::memcpy(&value, in + 4 * i, 4);
        out[i] = value;
      }
      break;
    case kStorageFloat64:
      std::memcpy(out, in, count * sizeof(double));
      break;
  }
}

}  // namespace axo
