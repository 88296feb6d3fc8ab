#include "plugins/common/text_encoding.h"

#include "platform/utf8_text.h"

namespace axo {
namespace {

std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string Latin1ToUtf8(const uint8_t* data, size_t size) {
  if (IsValidUtf8(AsText(data, size)))
    return std::string(reinterpret_cast<const char*>(data), size);
  std::string out;
  out.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) AppendUtf8(data[i], &out);
  return out;
}

std::string Utf16ToUtf8(const uint8_t* data, size_t size, bool big_endian) {
  constexpr uint32_t kReplacement = 0xFFFD;
  const size_t units = size / 2;
  auto unit = [&](size_t k) -> uint32_t {
    const uint8_t a = data[2 * k], b = data[2 * k + 1];
    return big_endian ? (uint32_t{a} << 8) | b : (uint32_t{b} << 8) | a;
  };
  std::string out;
  out.reserve(units * 2);
  for (size_t k = 0; k < units; ++k) {
    const uint32_t u = unit(k);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (k + 1 < units) {
        const uint32_t low = unit(k + 1);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), &out);
          ++k;
          continue;
        }
      }
      AppendUtf8(kReplacement, &out);
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      AppendUtf8(kReplacement, &out);
    } else {
      AppendUtf8(u, &out);
    }
  }
  return out;
}

}  // namespace axo
