// Where the tags of an MP3 file sit: ID3v2 at the start, APEv2 or ID3v1 at the end.
#pragma once

#include <cstdint>

#include "platform/buffered_reader.h"
#include "plugins/common/byte_order.h"
#include "plugins/common/id3v2_parser.h"

namespace axo::mp3 {

constexpr int kApeFooterSize = 32;               // also the size of the header
constexpr uint32_t kApeHasHeader = 0x80000000u;  // footer flag
constexpr int kId3v1Size = 128;
// The tail a caller must hand over: an APE footer or an ID3v1 tag.
constexpr int kTagTailSize = kId3v1Size;

struct TagLocation {
  int64_t start = 0;   // first byte after an ID3v2 tag, else 0
  int64_t end = 0;     // first byte of an APEv2 or ID3v1 tag at the end, else the file size
  int tags_found = 0;  // 0 to 3
  bool has_id3v2 = false;
  int64_t id3v2_size = 0;  // whole tag, header included, footer not
  bool has_ape = false;
  int64_t ape_start =
      0;  // where the APE header begins, or its items when the footer says it has none
  int64_t ape_size = 0;  // items plus footer, from the footer's size field
  bool has_id3v1 = false;
};

// `head` holds the first min(size, 10) bytes, `tail` the last min(size, 128) bytes.
// Every length stays within the file: a tag whose size points past the file's bounds is not a tag.
TagLocation LocateTags(const uint8_t* head, int head_len, const uint8_t* tail, int tail_len,
                       int64_t file_size);

// The same for the file `reader` holds, read at its tail and then its head; the reader is left
// just after the head.
TagLocation LocateTagsIn(BufferedReader* reader);

}  // namespace axo::mp3
