#include "plugins/mp3/ape_parser.h"

#include <cstring>
#include <string>

#include "platform/utf8_text.h"
#include "plugins/common/text_encoding.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {

void ParseApeItems(const uint8_t* items, size_t size, const uint8_t* footer, TagMap* sink) {
  const uint32_t count = ReadLe32(footer + 16);
  size_t pos = 0;
  for (uint32_t n = 0; n < count && size - pos >= 8; ++n) {
    const size_t value_size = ReadLe32(items + pos);
    const uint32_t flags = ReadLe32(items + pos + 4);
    const uint8_t* key = items + pos + 8;
    const size_t room = size - pos - 8;
    const void* key_end = std::memchr(key, 0, room);
    if (!key_end) break;
    const size_t key_size = static_cast<size_t>(static_cast<const uint8_t*>(key_end) - key);
    if (value_size > room - key_size - 1) break;
    const uint8_t* value = key + key_size + 1;
    pos += 8 + key_size + 1 + value_size;

    // Items of kind 0 hold UTF-8 text; binary items and external links are not stored.
    const bool is_text = ((flags >> 1) & 3) == 0;
    if (!is_text || key_size == 0 ||
        !IsValidUtf8(std::string_view(reinterpret_cast<const char*>(value), value_size)))
      continue;
    std::string text(reinterpret_cast<const char*>(value), value_size);
    // Several values are separated by zero bytes; the first one is kept.
    text.resize(strnlen(text.c_str(), text.size()));
    if (text.empty()) continue;
    sink->Set("APE:" + std::string(reinterpret_cast<const char*>(key), key_size), text);
  }
}

}  // namespace axo::mp3
