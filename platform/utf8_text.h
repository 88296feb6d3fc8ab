// Small helpers for UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

namespace axo {

// The UTF-8 sequence at the start of a non-empty text: how many bytes it covers and whether it is
// well formed. An ill-formed one covers its lead byte plus the bytes that could still have
// continued a valid sequence (the "maximal subpart" rule), so a stray lead byte does not swallow
// the character after it.
struct Utf8Sequence {
  size_t bytes;
  bool valid;
};
Utf8Sequence NextUtf8Sequence(std::string_view text);

// True when every sequence of `text` is well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// At most `max_bytes` bytes of `text`, never cutting a UTF-8 sequence in two.
std::string TruncateUtf8(std::string_view text, size_t max_bytes);

}  // namespace axo
