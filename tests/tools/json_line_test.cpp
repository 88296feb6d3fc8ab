#include "tools/json_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace axo::tool {
namespace {

struct QuoteCase {
  const char* name;
  std::string bytes;
  std::string json;
};

// What ctest shows beside the test's name: the input, with \xNN for bytes outside printable ASCII.
void PrintTo(const QuoteCase& c, std::ostream* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : c.bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      *out << ch;
    } else {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xF];
    }
  }
}

class JsonQuotedTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(JsonQuotedTest, QuotesAndRepairs) {
  EXPECT_EQ(JsonQuoted(GetParam().bytes), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonQuotedTest,
    testing::Values(
        QuoteCase{"plain", "Track 01", "\"Track 01\""},
        QuoteCase{"escapes", "a\"b\\c\nd\te\r", "\"a\\\"b\\\\c\\nd\\te\\r\""},
        QuoteCase{"control", std::string("x\x01y\x1f", 4), "\"x\\u0001y\\u001f\""},
        QuoteCase{"nul", std::string("a\0b", 3), "\"a\\u0000b\""},
        QuoteCase{"valid_multibyte", "Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB5",
                  "\"Bj\xC3\xB6rk \xE2\x82\xAC \xF0\x9F\x8E\xB5\""},
        // A Latin-1 tag: each lone byte becomes one replacement character.
        QuoteCase{"latin1", "Bj\xF6rk", "\"Bj\xEF\xBF\xBDrk\""},
        QuoteCase{"truncated_at_end", "ab\xE2\x82", "\"ab\xEF\xBF\xBD\""},
        // A cut-off sequence does not swallow the ASCII character after it.
        QuoteCase{"truncated_then_ascii", "\xE2\x82Z", "\"\xEF\xBF\xBDZ\""},
        QuoteCase{"stray_continuation", "\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        QuoteCase{"overlong_slash", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        QuoteCase{"overlong_three", "\xE0\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        QuoteCase{"surrogate", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        QuoteCase{"above_unicode", "\xF4\x90\x80\x80",
                  "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        QuoteCase{"invalid_lead", "\xFF", "\"\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonLineTest, WritesMembersInOrderWithNullForMissingFigures) {
  JsonLine line;
  line.String("type", "FLAC")
      .Integer("file_size", 9876543210)
      .Number("length", 2.5)
      .Number("integrated", -std::numeric_limits<double>::infinity())
      .Number("gain", std::nan(""))
      .Number("range", std::optional<double>())
      .Number("peak", std::optional<double>(0.1))
      .Null("other")
      .Bool("paused", true)
      .Bool("reverse", false);
  EXPECT_EQ(line.Text(),
            "{\"type\":\"FLAC\",\"file_size\":9876543210,\"length\":2.5,\"integrated\":null,"
            "\"gain\":null,\"range\":null,\"peak\":0.1,\"other\":null,\"paused\":true,"
            "\"reverse\":false}");
}

TEST(JsonLineTest, NumbersReadBackExactly) {
  const double value = 1.0 / 3.0;
  JsonLine line;
  line.Number("x", value);
  const std::string text = line.Text();
  const std::string digits = text.substr(5, text.size() - 6);
  EXPECT_EQ(std::stod(digits), value);
}

TEST(JsonLineTest, StringArrays) {
  JsonLine line;
  line.Strings("none", {}).Strings("names", {"input", "t\xE4g"});
  EXPECT_EQ(line.Text(), "{\"none\":[],\"names\":[\"input\",\"t\xEF\xBF\xBDg\"]}");
}

TEST(JsonLineTest, EmptyObject) { EXPECT_EQ(JsonLine().Text(), "{}"); }

}  // namespace
}  // namespace axo::tool
