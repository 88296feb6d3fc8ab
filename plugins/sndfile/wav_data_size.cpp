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

// An ID3v2 tag ("ID3", version 2 to 4) or, in the file's last 128 bytes, an ID3v1 tag: taggers
// append these to WAV files without making them chunks.
bool IsAppendedTag(const uint8_t* header, int64_t room) {
  if (std::memcmp(header, "ID3", 3) == 0 && header[3] >= 2 && header[3] <= 4) return true;
  return std::memcmp(header, "TAG", 3) == 0 && room == 128 - 8;
}

// Where the RIFF form ends by its stated size.
int64_t StatedFormEnd(BufferedReader& reader) {
  uint8_t size[4];
  reader.SetPosition(4);
  return reader.Read(size, 4) == 4 ? 8 + static_cast<int64_t>(ChunkSize(size, false)) : 0;
}

}  // namespace

std::optional<HeaderPatch> RealDataSize(BufferedReader& reader) {
  if (!FileHeaderIs(reader, {"RIFF"}, {"WAVE"})) return std::nullopt;
  std::optional<HeaderPatch> patch;
  const int64_t file_size = reader.GetSize();
  const int64_t form_end = StatedFormEnd(reader);
  ForEachChunk(reader, false, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.id, "data", 4) != 0) return true;
    const int64_t start = chunk.offset + 8;
    const int64_t stated_end = start + chunk.size + (chunk.size & 1);
    // Fewer than a chunk header's bytes after the stated end are padding, not audio.
    if (file_size - stated_end < 8) return false;
    // A form that states more than the data chunk, within the file, holds chunks after it
    // (damaged ones too); a writer that stopped early left both sizes short, or a placeholder
    // beyond the end.
    if (form_end > stated_end && form_end <= file_size) return false;
    uint8_t next[8];
    reader.SetPosition(stated_end);
    const int64_t room = file_size - stated_end - 8;
    if (reader.Read(next, 8) != 8 || IsChunkHeader(next, room) || IsAppendedTag(next, room))
      return false;
    const uint32_t real = static_cast<uint32_t>(std::min<int64_t>(file_size - start, 0xFFFFFFFF));
    patch = HeaderPatch{chunk.offset + 4,
                        {static_cast<uint8_t>(real), static_cast<uint8_t>(real >> 8),
                         static_cast<uint8_t>(real >> 16), static_cast<uint8_t>(real >> 24)}};
    return false;
  });
  return patch;
}

}  // namespace axo::sndfile
