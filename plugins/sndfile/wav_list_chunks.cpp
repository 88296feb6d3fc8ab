#include "plugins/sndfile/wav_list_chunks.h"

#include <cstring>

#include "plugins/sndfile/file_chunks.h"

namespace axo::sndfile {

std::vector<HeaderPatch> ListChunksAsJunk(BufferedReader& reader) {
  std::vector<HeaderPatch> patches;
  if (!FileHeaderIs(reader, {"RIFF", "RF64"}, {"WAVE"})) return patches;
  ForEachChunk(reader, false, [&](const ChunkHeader& chunk) {
    if (std::memcmp(chunk.id, "LIST", 4) == 0 || std::memcmp(chunk.id, "INFO", 4) == 0)
      patches.push_back(HeaderPatch{chunk.offset, {'J', 'U', 'N', 'K'}});
    return true;
  });
  return patches;
}

}  // namespace axo::sndfile
