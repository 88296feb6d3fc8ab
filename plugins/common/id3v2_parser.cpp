#include "plugins/common/id3v2_parser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/common/byte_order.h"
#include "plugins/common/genre_list.h"
#include "plugins/common/text_encoding.h"

namespace axo {
namespace {

enum TextEncoding : uint8_t { kLatin1 = 0, kUtf16Bom = 1, kUtf16Be = 2, kUtf8 = 3 };

// Reduces every 0xFF 0x00 pair to 0xFF.
std::vector<uint8_t> RemoveUnsynchronisation(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(data[i]);
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00) ++i;
  }
  return out;
}

bool IsWide(uint8_t encoding) { return encoding == kUtf16Bom || encoding == kUtf16Be; }

// Length of a text up to (not including) its terminator, in bytes; the whole span when
// unterminated.
size_t TerminatedLength(const uint8_t* p, size_t size, uint8_t encoding) {
  if (IsWide(encoding)) {
    for (size_t i = 0; i + 1 < size; i += 2) {
      if (p[i] == 0 && p[i + 1] == 0) return i;
    }
    return size & ~size_t{1};
  }
  const void* zero = std::memchr(p, 0, size);
  return zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : size;
}

size_t TerminatorSize(uint8_t encoding) { return IsWide(encoding) ? 2 : 1; }

std::string DecodeText(const uint8_t* p, size_t size, uint8_t encoding) {
  switch (encoding) {
    case kLatin1:
      return Latin1ToUtf8(p, size);
    case kUtf16Bom:
      if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) return Utf16ToUtf8(p + 2, size - 2, false);
      if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) return Utf16ToUtf8(p + 2, size - 2, true);
      return std::string();  // no byte-order mark, no text
    case kUtf16Be:
      return Utf16ToUtf8(p, size, true);
    case kUtf8:
      return std::string(reinterpret_cast<const char*>(p), size);
    default:
      return std::string();
  }
}

// The first value of a text field: encoding byte, then terminated text.
std::string FirstText(const uint8_t* data, size_t size) {
  if (size < 1) return std::string();
  const uint8_t encoding = data[0];
  return DecodeText(data + 1, TerminatedLength(data + 1, size - 1, encoding), encoding);
}

bool IsComment(std::string_view id) {
  return id == "COMM" || id == "COM" || id == "USLT" || id == "ULT";
}
bool IsGenre(std::string_view id) { return id == "TCON" || id == "TCO"; }
bool IsUserText(std::string_view id) { return id == "TXXX" || id == "TXX"; }

// Encoding, 3-byte language, terminated description, text.
void StoreComment(const std::string& key, const uint8_t* data, size_t size, TagMap* sink) {
  if (size < 4) return;
  const uint8_t encoding = data[0];
  std::string full_key = key;
  const char* language = reinterpret_cast<const char*>(data + 1);
  if (language[0] >= 'a' && language[0] <= 'z') {
    full_key += ':';
    full_key.append(language, strnlen(language, 3));
  }
  const uint8_t* rest = data + 4;
  const size_t rest_size = size - 4;
  const size_t description_length = TerminatedLength(rest, rest_size, encoding);
  const std::string description = DecodeText(rest, description_length, encoding);
  if (!description.empty()) full_key += ":" + description;
  const size_t text_start = std::min(rest_size, description_length + TerminatorSize(encoding));
  const uint8_t* text = rest + text_start;
  const size_t text_size = rest_size - text_start;
  std::string value = DecodeText(text, TerminatedLength(text, text_size, encoding), encoding);
  if (!value.empty()) sink->Set(full_key, value);
}

void StoreUserText(const std::string& key, const uint8_t* data, size_t size, TagMap* sink) {
  if (size < 1) return;
  const uint8_t encoding = data[0];
  const uint8_t* rest = data + 1;
  const size_t rest_size = size - 1;
  const size_t description_length = TerminatedLength(rest, rest_size, encoding);
  const size_t text_start = std::min(rest_size, description_length + TerminatorSize(encoding));
  std::string value =
      DecodeText(rest + text_start,
                 TerminatedLength(rest + text_start, rest_size - text_start, encoding), encoding);
  if (!value.empty()) {
    sink->Set(key + ":" + DecodeText(rest, description_length, encoding), value);
  }
}

void StoreFrame(std::string_view id, const uint8_t* data, size_t size, TagMap* sink) {
  const std::string key = "ID3:" + std::string(id);
  if (IsComment(id)) {
    StoreComment(key, data, size, sink);
  } else if (IsUserText(id)) {
    StoreUserText(key, data, size, sink);
  } else if (id[0] == 'T') {
    std::string text = FirstText(data, size);
    if (IsGenre(id)) text = TranslateGenre(std::move(text));
    if (!text.empty()) sink->Set(key, text);
  }
}

struct FrameLayout {
  size_t id_size;
  size_t header_size;
  // Bits of the second frame flag byte.
  uint8_t unsupported;  // compression, encryption
  uint8_t grouping;     // a group identity byte precedes the data
  uint8_t length;       // a 4-byte data length indicator precedes the data
  uint8_t unsync;       // the frame's data is unsynchronised
};

FrameLayout LayoutOf(int version) {
  switch (version) {
    case 2:
      return {3, 6, 0, 0, 0, 0};
    case 3:
      return {4, 10, 0xC0, 0x20, 0, 0};
    default:
      return {4, 10, 0x0C, 0x40, 0x01, 0x02};
  }
}

}  // namespace

void ParseId3v2(const uint8_t* tag, size_t size, TagMap* sink) {
  if (size < kId3v2HeaderSize || std::memcmp(tag, "ID3", 3) != 0) return;
  const int version = tag[3];
  if (version < 2 || version > 4) return;
  const uint8_t flags = tag[5];
  const size_t declared = static_cast<size_t>(ReadSynchsafe(tag + 6));
  const size_t body_size = std::min(declared, size - kId3v2HeaderSize);
  const uint8_t* raw_body = tag + kId3v2HeaderSize;

  // Version 2.4 counts frame sizes before resynchronisation and marks each frame; older versions
  // resynchronise the whole body first.
  const bool tag_unsync = (flags & 0x80) != 0;
  std::vector<uint8_t> body = tag_unsync && version < 4
                                  ? RemoveUnsynchronisation(raw_body, body_size)
                                  : std::vector<uint8_t>(raw_body, raw_body + body_size);
  if (version == 2 && (flags & 0x40)) return;  // compressed 2.2 tag

  size_t pos = 0;
  if (version >= 3 && (flags & 0x40)) {
    if (body.size() < 4) return;
    const size_t ext = version == 3 ? 4 + size_t{ReadBe32(body.data())}
                                    : static_cast<size_t>(ReadSynchsafe(body.data()));
    if (ext > body.size()) return;
    pos = ext;
  }

  const FrameLayout layout = LayoutOf(version);
  while (body.size() - pos >= layout.header_size) {
    const uint8_t* frame = body.data() + pos;
    if (frame[0] == 0) break;
    size_t frame_size;
    if (version == 2) {
      frame_size = (size_t{frame[3]} << 16) | (size_t{frame[4]} << 8) | frame[5];
    } else if (version == 3) {
      frame_size = ReadBe32(frame + 4);
    } else {
      frame_size = static_cast<size_t>(ReadSynchsafe(frame + 4));
    }
    if (frame_size < 1 || frame_size > body.size() - pos - layout.header_size) break;
    const std::string_view id(reinterpret_cast<const char*>(frame), layout.id_size);
    const uint8_t* data = frame + layout.header_size;
    size_t data_size = frame_size;
    pos += layout.header_size + frame_size;

    // The second flag byte (2.3 and 2.4 only); the bits differ between the two versions.
    const uint8_t format = version == 2 ? 0 : frame[9];
    if (format & layout.unsupported) continue;
    const size_t prefix = ((format & layout.grouping) ? 1 : 0) + ((format & layout.length) ? 4 : 0);
    if (data_size < prefix) continue;
    data += prefix;
    data_size -= prefix;
    std::vector<uint8_t> resynced;
    if ((format & layout.unsync) || (version == 4 && tag_unsync)) {
      resynced = RemoveUnsynchronisation(data, data_size);
      data = resynced.data();
      data_size = resynced.size();
    }
    StoreFrame(id, data, data_size, sink);
  }
}

}  // namespace axo
