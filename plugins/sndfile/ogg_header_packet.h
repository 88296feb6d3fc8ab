// The header packets of an Ogg Vorbis or Opus file, taken from its pages: libsndfile exposes only
// some fields of the comment header, and nothing of the channel mapping in Opus's first header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/buffered_reader.h"

namespace axo::sndfile {

// Packet `index` (from 0) of the file's first logical stream; at most `limit` bytes of it. The
// first is the identification header ("OpusHead" for Opus), the second the comments (after
// "\x03vorbis" or "OpusTags"). Empty when the pages break off before it (not Ogg, damaged, cut).
std::vector<uint8_t> ReadOggHeaderPacket(BufferedReader& reader, int index, size_t limit);

}  // namespace axo::sndfile
