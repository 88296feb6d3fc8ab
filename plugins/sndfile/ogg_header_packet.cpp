#include "plugins/sndfile/ogg_header_packet.h"

#include <algorithm>
#include <cstring>

namespace axo::sndfile {
namespace {

constexpr size_t kPageHeader = 27;

uint32_t Serial(const uint8_t* header) {
  return header[14] | (header[15] << 8) | (header[16] << 16) |
         (static_cast<uint32_t>(header[17]) << 24);
}

}  // namespace

std::vector<uint8_t> ReadOggHeaderPacket(BufferedReader& reader, int index, size_t limit) {
  std::vector<uint8_t> packet;
  reader.SetPosition(0);
  bool first_page = true;
  uint32_t serial = 0;
  int packets_done = 0;
  uint8_t header[kPageHeader];
  uint8_t segments[255];
  std::vector<uint8_t> body(255 * 255);
  while (reader.Read(header, kPageHeader) == static_cast<int64_t>(kPageHeader) &&
         std::memcmp(header, "OggS", 4) == 0) {
    const int count = header[26];
    if (reader.Read(segments, count) != count) break;
    int64_t length = 0;
    for (int i = 0; i < count; ++i) length += segments[i];
    if (reader.Read(body.data(), length) != length) break;
    if (first_page) serial = Serial(header);
    first_page = false;
    // Pages of other streams interleaved with the first one are not part of its packets.
    if (Serial(header) != serial) continue;
    const uint8_t* at = body.data();
    for (int i = 0; i < count; ++i) {
      const size_t take = std::min<size_t>(segments[i], limit - std::min(limit, packet.size()));
      if (packets_done == index) packet.insert(packet.end(), at, at + take);
      at += segments[i];
      // A segment shorter than 255 bytes ends its packet.
      if (segments[i] < 255 && ++packets_done > index) return packet;
    }
  }
  return {};
}

}  // namespace axo::sndfile
