#include "plugins/common/vorbis_comment.h"

#include "platform/ascii_case.h"

namespace axo {
namespace {

// Tested in this order.
constexpr std::string_view kFields[] = {
    "TITLE=", "ALBUM=", "TRACKNUMBER=", "ARTIST=", "DESCRIPTION=", "COMMENT=", "GENRE=", "DATE="};

// The 32-bit little-endian length at `at`, when four bytes are left.
bool TakeLength(const uint8_t* data, size_t size, size_t* at, uint32_t* length) {
  if (size - *at < 4) return false;
  const uint8_t* p = data + *at;
  *length = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  *at += 4;
  return true;
}

}  // namespace

void TakeVorbisComment(std::string_view comment, TagMap* tags) {
  for (std::string_view field : kFields) {
    if (StartsWithIgnoringAsciiCase(comment, field)) {
      tags->Set(field.substr(0, field.size() - 1), comment.substr(field.size()));
      return;
    }
  }
}

void TakeVorbisCommentList(const uint8_t* data, size_t size, TagMap* tags) {
  size_t at = 0;
  uint32_t length = 0;
  if (!TakeLength(data, size, &at, &length) || length > size - at) return;
  at += length;  // the vendor text
  uint32_t count = 0;
  if (!TakeLength(data, size, &at, &count)) return;
  for (uint32_t i = 0; i < count && TakeLength(data, size, &at, &length) && length <= size - at;
       ++i) {
    TakeVorbisComment(std::string_view(reinterpret_cast<const char*>(data + at), length), tags);
    at += length;
  }
}

}  // namespace axo
