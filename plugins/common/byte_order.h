// Integers as MP3 files and their tags store them.
#pragma once

#include <cstdint>

namespace axo {

inline uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Synchsafe 28-bit integer from four bytes each below 0x80.
inline int64_t ReadSynchsafe(const uint8_t* p) {
  return (int64_t{p[0]} << 21) | (int64_t{p[1]} << 14) | (int64_t{p[2]} << 7) | p[3];
}

}  // namespace axo
