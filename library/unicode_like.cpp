#include "library/unicode_like.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <vector>

namespace axo::library {
namespace {

// Above every code point: a byte of ill-formed UTF-8, kept apart from any character.
constexpr UChar32 kStrayByte = 0x110000;

std::vector<UChar32> FoldedCharacters(std::string_view utf8) {
  std::vector<UChar32> characters;
  characters.reserve(utf8.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const int32_t length = static_cast<int32_t>(utf8.size());
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) {
      at = start + 1;
      c = kStrayByte + bytes[start];
    } else {
      c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    }
    characters.push_back(c);
  }
  return characters;
}

}  // namespace

bool LikeIgnoringCase(std::string_view pattern, std::string_view text) {
  const std::vector<UChar32> p = FoldedCharacters(pattern);
  const std::vector<UChar32> t = FoldedCharacters(text);
  // Greedy, going back to the last "%" on a mismatch: at most |p| x |t| steps.
  size_t pi = 0, ti = 0;
  size_t star = p.size(), resume = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '%') {
      star = pi++;
      resume = ti;
    } else if (pi < p.size() && (p[pi] == '_' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (star != p.size()) {
      pi = star + 1;
      ti = ++resume;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

}  // namespace axo::library
