// ID3v1 and ID3v1.1 tags (the last 128 bytes, "TAG"); a field is stored only when its key is not
// present yet, so values from ID3v2 win.
#pragma once

#include <cstdint>

#include "plugins/common/tag_map.h"

namespace axo::mp3 {

void ParseId3v1(const uint8_t (&tag)[128], TagMap* sink);

}  // namespace axo::mp3
