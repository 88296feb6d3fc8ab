// A WAV header that understates its audio: writers that stream (or stop before closing) leave
// the data chunk's size at 0 or at what they had written when they last came back to it, and
// libsndfile would end the stream there.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/buffered_reader.h"

namespace axo::sndfile {

// Four bytes to read at `offset` in place of the file's own.
struct HeaderPatch {
  int64_t offset;
  uint8_t bytes[4];
};

// For a RIFF WAVE file whose data chunk states fewer bytes than follow it, where the data chunk
// is the form's last (the RIFF size reaches no further, or lies beyond the file's end) and
// neither a chunk header nor an appended ID3 tag follows the stated end: the data size that
// reaches the end of the file (at most 0xFFFFFFFF). Nothing for other files and honest headers
// (a size beyond the end is cut by libsndfile itself).
std::optional<HeaderPatch> RealDataSize(BufferedReader& reader);

}  // namespace axo::sndfile
