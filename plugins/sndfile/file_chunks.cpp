#include "plugins/sndfile/file_chunks.h"

#include <algorithm>
#include <cstring>

namespace axo::sndfile {

uint32_t ChunkSize(const uint8_t* p, bool big_endian) {
  return big_endian ? (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                    : p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int64_t Rf64DataSize(BufferedReader& reader) {
  // "RF64", size, "WAVE", "ds64", its size, then 64-bit RIFF and data sizes.
  uint8_t header[36];
  reader.SetPosition(0);
  if (reader.Read(header, sizeof header) != sizeof header || std::memcmp(header, "RF64", 4) != 0 ||
      std::memcmp(header + 12, "ds64", 4) != 0) {
    return -1;
  }
  uint64_t data_size = 0;
  for (int i = 7; i >= 0; --i) data_size = data_size << 8 | header[28 + i];
  // Sizes past any file end the walk there, as 0xFFFFFFFF does in a plain RIFF file.
  return static_cast<int64_t>(std::min<uint64_t>(data_size, INT64_MAX / 2));
}

bool FileHeaderIs(BufferedReader& reader, std::initializer_list<const char*> forms,
                  std::initializer_list<const char*> kinds) {
  uint8_t header[12];
  reader.SetPosition(0);
  if (reader.Read(header, 12) != 12) return false;
  const auto matches = [](const uint8_t* at, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(),
                       [at](const char* name) { return std::memcmp(at, name, 4) == 0; });
  };
  return matches(header, forms) && matches(header + 8, kinds);
}

std::vector<uint8_t> ReadChunkBody(BufferedReader& reader, const ChunkHeader& chunk) {
  std::vector<uint8_t> body(chunk.size);
  reader.SetPosition(chunk.offset + 8);
  body.resize(static_cast<size_t>(std::max<int64_t>(0, reader.Read(body.data(), chunk.size))));
  return body;
}

}  // namespace axo::sndfile
