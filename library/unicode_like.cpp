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

// SQL's LIKE over two folded sequences: greedy, going back to the last "%" on a mismatch, at
// most |p| x |t| steps.
template <typename Folded>
bool FoldedLike(const Folded& p, const Folded& t) {
  size_t pi = 0, ti = 0;
  size_t star = p.size(), resume = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '%') {
      star = pi++;
      // Where the character after "%" does not match, nothing after it can start: skipped at once.
      if (pi < p.size() && p[pi] != '%' && p[pi] != '_') {
        while (ti < t.size() && t[ti] != p[pi]) ++ti;
      }
      resume = ti;
    } else if (pi < p.size() && (p[pi] == '_' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (star != p.size()) {
      pi = star;
      ti = resume + 1;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

// An ASCII text folded as it is read: for ASCII, simple case folding is A-Z to a-z and nothing
// else. Most of a library is ASCII, and this path allocates nothing for the row it looks at.
class FoldedAscii {
 public:
  explicit FoldedAscii(std::string_view text) : text_(text) {}
  size_t size() const { return text_.size(); }
  UChar32 operator[](size_t i) const {
    const char c = text_[i];
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  }

 private:
  std::string_view text_;
};

// Without an early exit, so that the loop runs many bytes at a time: the texts are short.
bool IsAscii(std::string_view text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

bool LikeIgnoringCase(std::string_view pattern, std::string_view text) {
  if (IsAscii(pattern) && IsAscii(text)) return FoldedLike(FoldedAscii(pattern), FoldedAscii(text));
  return FoldedLike(FoldedCharacters(pattern), FoldedCharacters(text));
}

}  // namespace axo::library
