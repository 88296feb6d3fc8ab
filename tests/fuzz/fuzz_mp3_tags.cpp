// The MP3 tag location and the ID3v2, APEv2 and ID3v1 parsers on arbitrary file bytes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "plugins/common/id3v2_parser.h"
#include "plugins/common/tag_map.h"
#include "plugins/mp3/ape_parser.h"
#include "plugins/mp3/id3v1_parser.h"
#include "plugins/mp3/tag_location.h"

using namespace axo::mp3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int head = static_cast<int>(std::min<size_t>(size, axo::kId3v2HeaderSize));
  const int tail = static_cast<int>(std::min<size_t>(size, kTagTailSize));
  const TagLocation loc =
      LocateTags(data, head, data + size - tail, tail, static_cast<int64_t>(size));
  axo::TagMap map;
  // The whole input as a tag too, so the parser is reached without a valid header size.
  ParseId3v2(data, size, &map);
  if (loc.has_id3v2) ParseId3v2(data, static_cast<size_t>(loc.id3v2_size), &map);
  if (loc.has_ape) {
    const size_t items = static_cast<size_t>(loc.ape_start) + kApeFooterSize;
    if (items <= size - kApeFooterSize) {
      ParseApeItems(data + items, size - kApeFooterSize - items, data + size - kApeFooterSize,
                    &map);
    }
  }
  if (loc.has_id3v1) {
    uint8_t tag[kId3v1Size];
    std::memcpy(tag, data + size - kId3v1Size, kId3v1Size);
    ParseId3v1(tag, &map);
  }
  return 0;
}
