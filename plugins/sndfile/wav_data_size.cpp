#include "plugins/sndfile/wav_data_size.h"

#include <algorithm>
#include <cstring>

#include "plugins/sndfile/file_chunks.h"

namespace axo::sndfile {
namespace {

// Four printable ASCII characters and a size within the file: another chunk, not audio.
bool IsChunkHeader(const uint8_t* header, int64_t room) {
  for (int i = 0; i < 4; ++i) {
    if (header[i] < 0x20 || header[i] > 0x7E) return false;
  }
  return ChunkSize(header + 4, false) <= room;
}

}  // namespace

std::optional<HeaderPatch> RealDataSize(BufferedReader& reader) {
  if (!FileHeaderIs(reader, {"RIFF"}, {"WAVE"})) return std::nullopt;
  std::optional<HeaderPatch> patch;
  const int64_t file_size = reader.GetSize();
  ForEachChunk(reader, false, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.id, "data", 4) != 0) return true;
    const int64_t start = chunk.offset + 8;
    const int64_t stated_end = start + chunk.size + (chunk.size & 1);
    // Fewer than a chunk header's bytes after the stated end are padding, not audio.
    if (file_size - stated_end < 8) return false;
    uint8_t next[8];
    reader.SetPosition(stated_end);
    if (reader.Read(next, 8) != 8 || IsChunkHeader(next, file_size - stated_end - 8)) return false;
    const uint32_t real = static_cast<uint32_t>(std::min<int64_t>(file_size - start, 0xFFFFFFFF));
    patch = HeaderPatch{chunk.offset + 4,
                        {static_cast<uint8_t>(real), static_cast<uint8_t>(real >> 8),
                         static_cast<uint8_t>(real >> 16), static_cast<uint8_t>(real >> 24)}};
    return false;
  });
  return patch;
}

}  // namespace axo::sndfile
