// Text tags of WAV and AIFF files, read from their chunks: libsndfile leaves out the track
// number, reads no chunk of another writer's naming and no ID3 chunk.
#pragma once

#include "platform/buffered_reader.h"
#include "plugins/common/tag_map.h"

namespace axo::sndfile {

// The LIST/INFO texts of a RIFF or RF64 WAVE file, under the Vorbis comment keys: INAM title,
// IART artist, IPRD album, IGNR genre, ITRK or IPRT track number, ICRD date, ICMT comment. A
// later text for a key replaces an earlier one. An "id3 " or "ID3 " chunk (ID3v2) fills the keys
// these leave absent. Nothing for any other file.
void ReadRiffInfoTags(BufferedReader& reader, TagMap* tags);

// The NAME (title), AUTH (artist) and ANNO (comment) chunks of an AIFF or AIFC file, and its
// "ID3 " chunk, the same way.
void ReadAiffTextTags(BufferedReader& reader, TagMap* tags);

}  // namespace axo::sndfile
