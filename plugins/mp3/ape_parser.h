// APEv2 tags: text items into "APE:<key>" keys.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugins/common/tag_map.h"

namespace axo::mp3 {

// `items` are the bytes between the (possibly absent) 32-byte header and the footer; `footer` the
// 32-byte footer. Item sizes are checked against what is really there.
void ParseApeItems(const uint8_t* items, size_t size, const uint8_t* footer, TagMap* sink);

}  // namespace axo::mp3
