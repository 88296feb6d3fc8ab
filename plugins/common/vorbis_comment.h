// Vorbis comments ("FIELD=value", UTF-8), as FLAC, Ogg Vorbis and Opus files carry them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugins/common/tag_map.h"
#include "plugins/common/tag_reader_base.h"

namespace axo {

// The keys the seven tag operations answer from; comments are stored under them. FLAC files keep
// their comment in DESCRIPTION.
inline constexpr TagKeys kVorbisCommentKeys{"TITLE",       "ARTIST", "ALBUM",      "GENRE",
                                            "TRACKNUMBER", "DATE",   "DESCRIPTION"};
// Where Ogg Vorbis and Opus files keep their comment (DESCRIPTION only where it is absent).
inline constexpr const char* kOggCommentKey = "COMMENT";

// Stores one comment when its field is TITLE, ALBUM, TRACKNUMBER, ARTIST, DESCRIPTION, COMMENT,
// GENRE or DATE (ASCII case ignored, "=" included: TRACKNUMBERS=2 is not a track number); a later
// one replaces an earlier one. Every other comment is ignored.
void TakeVorbisComment(std::string_view comment, TagMap* tags);

// A comment list as Vorbis and Opus headers hold it after their packet signature: vendor text,
// comment count, then each comment, every length and the count 32-bit little-endian. A damaged
// list is taken as far as it goes.
void TakeVorbisCommentList(const uint8_t* data, size_t size, TagMap* tags);

}  // namespace axo
