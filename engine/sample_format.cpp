#include "engine/sample_format.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace axo {
namespace {

constexpr double kScale16 = 32768.0;
constexpr double kScale24 = 8388608.0;
constexpr double kScale32 = 2147483648.0;

// v = x * scale; the ends clamp, everything else rounds half up: floor(v + 0.5). Clamping first
// gives the same ends, and within them v + 0.5 fits 32 bits, so the floor is a truncation moved
// down for negative fractions.
int32_t ToInteger(double x, double scale) {
  const double y = std::min(std::max(x * scale, -scale), scale - 1.0) + 0.5;
  const int32_t truncated = static_cast<int32_t>(y);
  return truncated - (static_cast<double>(truncated) > y ? 1 : 0);
}

template <typename T>
void Put(T value, uint8_t* out) {
  std::memcpy(out, &value, sizeof(T));
}

#if defined(__SSE2__)
// The compiler keeps ToInteger's clamps as branches, so the loops below take four values at a
// time by hand, with the same steps: clamp, add 0.5, truncate, move negative fractions down.
__m128i ToInteger2(const double* in, __m128d scale, __m128d low, __m128d high) {
  const __m128d clamped = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_loadu_pd(in), scale), low), high);
  const __m128d y = _mm_add_pd(clamped, _mm_set1_pd(0.5));
  const __m128i truncated = _mm_cvttpd_epi32(y);
  const __m128d above = _mm_cmpgt_pd(_mm_cvtepi32_pd(truncated), y);
  // The two 64-bit masks (all ones where truncating went up) to the two low 32-bit lanes.
  const __m128i minus_one = _mm_shuffle_epi32(_mm_castpd_si128(above), _MM_SHUFFLE(3, 3, 2, 0));
  return _mm_add_epi32(truncated, minus_one);
}

__m128i ToInteger4(const double* in, double scale) {
  const __m128d factor = _mm_set1_pd(scale);
  const __m128d low = _mm_set1_pd(-scale);
  const __m128d high = _mm_set1_pd(scale - 1.0);
  return _mm_unpacklo_epi64(ToInteger2(in, factor, low, high),
                            ToInteger2(in + 2, factor, low, high));
}
#endif

void EncodeInt16(const double* in, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    // Every value is within 16 bits already: the saturating pack only narrows.
    const __m128i packed =
        _mm_packs_epi32(ToInteger4(in + i, kScale16), ToInteger4(in + i + 4, kScale16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), packed);
  }
#endif
  for (; i < count; ++i) Put(static_cast<int16_t>(ToInteger(in[i], kScale16)), out + 2 * i);
}

void PutInt24(uint32_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
}

void EncodeInt24(const double* in, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4) {
    alignas(16) uint32_t values[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), ToInteger4(in + i, kScale24));
    for (int k = 0; k < 4; ++k) PutInt24(values[k], out + 3 * (i + k));
  }
#endif
  for (; i < count; ++i) PutInt24(static_cast<uint32_t>(ToInteger(in[i], kScale24)), out + 3 * i);
}

void EncodeInt32(const double* in, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), ToInteger4(in + i, kScale32));
#endif
  for (; i < count; ++i) Put(ToInteger(in[i], kScale32), out + 4 * i);
}

void EncodeFloat32(const double* in, size_t count, uint8_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  // The same clamp as below (fmin and fmax would be calls), then the same rounding to single.
  const __m128d high = _mm_set1_pd(FLT_MAX);
  const __m128d low = _mm_set1_pd(-FLT_MAX);
  const auto narrow = [&](const double* at) {
    return _mm_cvtpd_ps(_mm_max_pd(_mm_min_pd(_mm_loadu_pd(at), high), low));
  };
  for (; i + 4 <= count; i += 4) {
    _mm_storeu_ps(reinterpret_cast<float*>(out + 4 * i),
                  _mm_movelh_ps(narrow(in + i), narrow(in + i + 2)));
  }
#endif
  // Beyond the float range the value would become infinite.
  for (; i < count; ++i)
    Put(static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, in[i]))), out + 4 * i);
}

template <typename T>
void DecodeAs(const uint8_t* in, size_t count, double* out, double scale) {
  for (size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, in + i * sizeof(T), sizeof(T));
    out[i] = static_cast<double>(value) / scale;
  }
}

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
      EncodeInt16(in, count, out);
      break;
    case kStorageInt24:
      EncodeInt24(in, count, out);
      break;
    case kStorageInt32:
      EncodeInt32(in, count, out);
      break;
    case kStorageFloat32:
      EncodeFloat32(in, count, out);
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
