#include "platform/utf8_text.h"

#include <gtest/gtest.h>

namespace axo {
namespace {

TEST(TruncateUtf8Test, NeverCutsASequenceInTwo) {
  struct Case {
    std::string text;
    size_t max_bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"short", 10, "short"},
      {"exactly", 7, "exactly"},
      {"abcdef", 3, "abc"},
      {"a\xC3\xA9", 2, "a"},  // two-byte sequence would be cut
      {"a\xC3\xA9", 3, "a\xC3\xA9"},
      {"ab\xE2\x82\xAC", 4, "ab"},   // three-byte sequence
      {"\xF0\x9F\x8E\xB5x", 3, ""},  // four-byte sequence at the start
      {"x\xF0\x9F\x8E\xB5", 5, "x\xF0\x9F\x8E\xB5"},
      {"\x80\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80"},  // not UTF-8: cut as bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateUtf8(c.text, c.max_bytes), c.expected) << c.text << " / " << c.max_bytes;
  }
}

TEST(IsValidUtf8Test, RefusesEveryIllFormedSequence) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},
      {"\xC3\xA9", true},
      {"\xF0\x9F\x8E\xB5", true},
      {"\xC3", false},              // cut short
      {"\xC0\x80", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xFF", false},
      {"ok\x80", false},  // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace axo
