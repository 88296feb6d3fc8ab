#include "platform/utf8_text.h"

namespace axo {
namespace {

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string TruncateUtf8(std::string_view text, size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  size_t cut = max_bytes;
  // A sequence is at most four bytes: step back over at most three continuation bytes to the lead
  // byte of the sequence that does not fit. Longer runs are not UTF-8 anyway and are cut as bytes.
  size_t back = 0;
  while (back < 3 && cut > back && IsContinuationByte(text[cut - back])) ++back;
  if (back < 3 || !IsContinuationByte(text[cut - back])) cut -= back;
  return std::string(text.substr(0, cut));
}

}  // namespace axo
