// The top-level chunks of RIFF and RF64 (WAV) and IFF (AIFF) files: 4-byte id, 32-bit size, body
// padded to an even size. RF64 is walked as libsndfile walks it: the ds64 chunk first, 28 bytes
// whatever its size says, and the data chunk's size the 64-bit one ds64 gives (its own is to be
// 0xFFFFFFFF).
#pragma once

#include <cstdint>
#include <cstring>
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

// The RIFF size, the data size, the frame count and the table's length.
constexpr int64_t kDs64Size = 28;

// For an RF64 file (a ds64 chunk first), the data chunk's size that ds64 states; else -1.
int64_t Rf64DataSize(BufferedReader& reader);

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
  const int64_t rf64_data_size = big_endian ? -1 : Rf64DataSize(reader);
  for (int64_t at = 12; size - at >= 8;) {
    ChunkHeader chunk{at, {}, 0};
    uint8_t header[8];
    reader.SetPosition(at);
    if (reader.Read(header, 8) != 8) return;
    for (int i = 0; i < 4; ++i) chunk.id[i] = header[i];
    chunk.size = ChunkSize(header + 4, big_endian);
    if (!visit(chunk)) return;
    int64_t body = chunk.size;
    if (rf64_data_size >= 0 && at == 12) body = kDs64Size;
    if (rf64_data_size >= 0 && std::memcmp(chunk.id, "data", 4) == 0) body = rf64_data_size;
    at += 8 + body + (body & 1);
  }
}

}  // namespace axo::sndfile
