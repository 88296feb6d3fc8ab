// The five storage formats of the antidote and their conversions from and to doubles.
#pragma once

#include <cstddef>
#include <cstdint>

namespace axo {

enum StorageFormat : int {
  kStorageInt16 = 0,
  kStorageInt24 = 1,
  kStorageInt32 = 2,
  kStorageFloat32 = 3,
  kStorageFloat64 = 4,
};

// A format outside 0..4 is treated as 16-bit.
int ClampStorageFormat(int format);
int BytesPerSample(int format);
int BitsPerSample(int format);

// `in` must hold finite values (the slot sanitises them first).
void EncodeSamples(int format, const double* in, size_t count, uint8_t* out);
void DecodeSamples(int format, const uint8_t* in, size_t count, double* out);

}  // namespace axo
