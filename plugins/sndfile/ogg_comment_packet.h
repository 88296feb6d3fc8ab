// The comment header of an Ogg Vorbis or Opus file, taken from its pages: libsndfile exposes
// only some fields of it, and not DESCRIPTION, the one that FLAC files use for the comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/buffered_reader.h"

namespace axo::sndfile {

// The second packet of the file's first logical stream, where Vorbis ("\x03vorbis") and Opus
// ("OpusTags") keep their comments; at most `limit` bytes of it. Empty when the pages break off
// before it (not Ogg, damaged, cut).
std::vector<uint8_t> ReadOggCommentPacket(BufferedReader& reader, size_t limit);

}  // namespace axo::sndfile
