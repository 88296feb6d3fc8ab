// ID3v2.2, 2.3 and 2.4 tags: text, comment and lyrics frames into "ID3:<id>" keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/common/tag_map.h"

namespace axo {

constexpr int kId3v2HeaderSize = 10;

// `tag` holds the 10-byte header and the body as read from the file (possibly shorter than the
// header's size says when the file is cut). Damaged tags are parsed as far as they go.
void ParseId3v2(const uint8_t* tag, size_t size, TagMap* sink);

}  // namespace axo
