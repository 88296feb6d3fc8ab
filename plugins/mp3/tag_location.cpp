#include "plugins/mp3/tag_location.h"

#include <algorithm>
#include <cstring>

namespace axo::mp3 {

TagLocation LocateTags(const uint8_t* head, int head_len, const uint8_t* tail, int tail_len,
                       int64_t file_size) {
  TagLocation loc;
  loc.end = file_size;

  if (file_size > kId3v2HeaderSize && head_len >= kId3v2HeaderSize &&
      std::memcmp(head, "ID3", 3) == 0 && head[3] >= 2 && head[3] <= 4 && head[4] == 0 &&
      head[6] < 0x80 && head[7] < 0x80 && head[8] < 0x80 && head[9] < 0x80) {
    const int64_t size = kId3v2HeaderSize + ReadSynchsafe(head + 6);
    if (size <= file_size) {
      loc.start = size;
      loc.has_id3v2 = true;
      loc.id3v2_size = size;
      ++loc.tags_found;
    }
  }

  if (file_size - loc.start > kApeFooterSize && tail_len >= kApeFooterSize) {
    const uint8_t* footer = tail + tail_len - kApeFooterSize;
    if (std::memcmp(footer, "APETAGEX", 8) == 0 && ReadLe32(footer + 8) == 2000) {
      const int64_t tag_size = ReadLe32(footer + 12);
      // The footer's flags tell whether a header precedes the items; without one the tag begins at
      // them, and taking a header for granted would cut 32 bytes off the audio.
      const bool has_header = (ReadLe32(footer + 20) & kApeHasHeader) != 0;
      const int64_t ape_start = file_size - tag_size - (has_header ? kApeFooterSize : 0);
      // The footer is part of tag_size; a size that reaches into the ID3v2 tag is forged.
      if (tag_size >= kApeFooterSize && ape_start >= loc.start) {
        loc.end = ape_start;
        loc.has_ape = true;
        loc.ape_start = ape_start;
        loc.ape_size = tag_size;
        ++loc.tags_found;
      }
    }
  }

  if (!loc.has_ape && loc.end - loc.start > kId3v1Size && tail_len >= kId3v1Size &&
      std::memcmp(tail + tail_len - kId3v1Size, "TAG", 3) == 0) {
    loc.end = file_size - kId3v1Size;
    loc.has_id3v1 = true;
    ++loc.tags_found;
  }
  return loc;
}

TagLocation LocateTagsIn(BufferedReader* reader) {
  const int64_t size = reader->GetSize();
  uint8_t head[kId3v2HeaderSize] = {};
  uint8_t tail[kTagTailSize] = {};
  // The tail first: the buffer then holds the head, where the next reads usually are.
  const int64_t tail_start = std::max<int64_t>(0, size - kTagTailSize);
  reader->SetPosition(tail_start);
  const int tail_len =
      static_cast<int>(std::max<int64_t>(0, reader->Read(tail, size - tail_start)));
  reader->SetPosition(0);
  const int head_len = static_cast<int>(std::max<int64_t>(0, reader->Read(head, kId3v2HeaderSize)));
  return LocateTags(head, head_len, tail, tail_len, size);
}

}  // namespace axo::mp3
