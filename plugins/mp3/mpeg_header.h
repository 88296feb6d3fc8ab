// MPEG audio frame headers: acceptance, consistency and sizes, as our own framing sees them.
#pragma once

#include <cstdint>

#include "plugins/common/byte_order.h"

namespace axo::mp3 {

enum class MpegVersion { kMpeg1, kMpeg2, kMpeg25 };

struct MpegHeader {
  MpegVersion version = MpegVersion::kMpeg1;
  int layer = 0;       // 2 or 3
  int rate_index = 0;  // 0..8 into kFrameRates
  int rate = 0;        // Hz
  int bitrate_kbps = 0;
  bool protection = false;  // CRC present
  int padding = 0;
  int mode = 0;
  int mode_extension = 0;
  int channels = 0;
  int payload = 0;  // frame length minus the 4 header bytes
  int samples_per_frame = 0;

  int FrameLength() const { return payload + 4; }
};

// Big-endian header word from four bytes.
inline uint32_t ReadHeaderWord(const uint8_t* p) { return ReadBe32(p); }

// Parses an acceptable Layer II or III header with a known bitrate; false for anything else
// (no sync, Layer I, reserved layer or rate, free format, bitrate index 15).
bool ParseHeader(uint32_t word, MpegHeader* out);

inline bool IsAcceptableHeader(uint32_t word) {
  MpegHeader h;
  return ParseHeader(word, &h);
}

// Same version, layer and rate bits, and both mono or both not mono.
inline bool AreConsistent(uint32_t a, uint32_t b) {
  constexpr uint32_t kFixedBits = 0x180000 | 0x60000 | 0xC00;
  const bool mono_a = ((a >> 6) & 3) == 3;
  const bool mono_b = ((b >> 6) & 3) == 3;
  return (a & kFixedBits) == (b & kFixedBits) && mono_a == mono_b;
}

// The shortest frame any acceptable header describes; bounds how many frames a file can hold.
int MinimumFrameLength();

}  // namespace axo::mp3
