#include "plugins/mp3/mpeg_header.h"

namespace axo::mp3 {
namespace {

constexpr int kFrameRates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// kbps by [MPEG-1?][layer - 2][index]; index 0 (free format) and 15 are refused before lookup.
constexpr int kBitrates[2][2][16] = {
    // MPEG-2 and 2.5: Layer II and Layer III share one table.
    {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    // MPEG-1
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
};

}  // namespace

bool ParseHeader(uint32_t word, MpegHeader* out) {
  if ((word & 0xFFE00000u) != 0xFFE00000u) return false;
  MpegHeader h;
  if (!(word & (1u << 20))) {
    h.version = MpegVersion::kMpeg25;
  } else {
    h.version = (word & (1u << 19)) ? MpegVersion::kMpeg1 : MpegVersion::kMpeg2;
  }
  h.layer = 4 - static_cast<int>((word >> 17) & 3);
  if (h.layer != 2 && h.layer != 3) return false;  // Layer I and the reserved value
  const int rate_bits = static_cast<int>((word >> 10) & 3);
  if (rate_bits == 3) return false;
  const int bitrate_index = static_cast<int>((word >> 12) & 15);
  if (bitrate_index == 0 || bitrate_index == 15) return false;

  const bool mpeg1 = h.version == MpegVersion::kMpeg1;
  h.rate_index = rate_bits + (mpeg1 ? 0 : h.version == MpegVersion::kMpeg2 ? 3 : 6);
  h.rate = kFrameRates[h.rate_index];
  h.bitrate_kbps = kBitrates[mpeg1 ? 1 : 0][h.layer - 2][bitrate_index];
  h.protection = !(word & (1u << 16));
  h.padding = static_cast<int>((word >> 9) & 1);
  h.mode = static_cast<int>((word >> 6) & 3);
  h.mode_extension = static_cast<int>((word >> 4) & 3);
  h.channels = h.mode == 3 ? 1 : 2;

  const int divisor = (h.layer == 3 && !mpeg1) ? h.rate * 2 : h.rate;
  h.payload = 144000 * h.bitrate_kbps / divisor + h.padding - 4;
  if (h.payload <= 0) return false;
  h.samples_per_frame = (h.layer == 2 || h.rate >= 32000) ? 1152 : 576;
  *out = h;
  return true;
}

int MinimumFrameLength() {
  static const int minimum = [] {
    int best = 1 << 30;
    for (uint32_t version = 0; version < 4; ++version) {
      for (uint32_t layer = 1; layer <= 2; ++layer) {  // layer bits: 2 = Layer II, 1 = Layer III
        for (uint32_t rate = 0; rate < 3; ++rate) {
          for (uint32_t index = 1; index < 15; ++index) {
            const uint32_t word =
                0xFFE00000u | (version << 19) | (layer << 17) | (index << 12) | (rate << 10);
            MpegHeader h;
            if (ParseHeader(word, &h) && h.FrameLength() < best) best = h.FrameLength();
          }
        }
      }
    }
    return best;
  }();
  return minimum;
}

}  // namespace axo::mp3
