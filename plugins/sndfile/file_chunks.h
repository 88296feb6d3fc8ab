// The top-level chunks of RIFF (WAV) and IFF (AIFF) files: 4-byte id, 32-bit size, body padded
// to an even size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/buffered_reader.h"

namespace axo::sndfile {

struct ChunkHeader {
  int64_t offset;  // of the 8-byte header
  uint8_t id[4];
  uint32_t size;  // as stated
};

// The 32-bit size at `p`, big-endian (IFF) or little-endian (RIFF).
uint32_t ChunkSize(const uint8_t* p, bool big_endian);

// Whether the 12-byte file header is one of `forms` ("RIFF", "FORM") holding one of `kinds`.
bool FileHeaderIs(BufferedReader& reader, std::initializer_list<const char*> forms,
                  std::initializer_list<const char*> kinds);

// The body of `chunk` as far as the file holds it.
std::vector<uint8_t> ReadChunkBody(BufferedReader& reader, const ChunkHeader& chunk);

// Calls `visit(chunk)` for each chunk after the file header, in file order, while whole headers
// can be read and `visit` answers true.
template <class Visit>
void ForEachChunk(BufferedReader& reader, bool big_endian, Visit&& visit) {
  const int64_t size = reader.GetSize();
  for (int64_t at = 12; size - at >= 8;) {
    ChunkHeader chunk{at, {}, 0};
    uint8_t header[8];
    reader.SetPosition(at);
    if (reader.Read(header, 8) != 8) return;
    for (int i = 0; i < 4; ++i) chunk.id[i] = header[i];
    chunk.size = ChunkSize(header + 4, big_endian);
    if (!visit(chunk)) return;
    at += 8 + static_cast<int64_t>(chunk.size) + (chunk.size & 1);
  }
}

}  // namespace axo::sndfile
