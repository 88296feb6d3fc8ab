#include "tools/json_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/utf8_text.h"

namespace axo::tool {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string JsonQuoted(std::string_view bytes) {
  std::string out = "\"";
  out.reserve(bytes.size() + 2);
  while (!bytes.empty()) {
    const Utf8Sequence next = NextUtf8Sequence(bytes);
    const char c = bytes[0];
    if (!next.valid) {
      out += kReplacement;
    } else if (next.bytes > 1) {
      out.append(bytes.substr(0, next.bytes));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
    bytes.remove_prefix(next.bytes);
  }
  out += '"';
  return out;
}

void JsonLine::Key(std::string_view key) {
  if (text_.size() > 1) text_ += ',';
  text_ += JsonQuoted(key);
  text_ += ':';
}

JsonLine& JsonLine::String(std::string_view key, std::string_view bytes) {
  Key(key);
  text_ += JsonQuoted(bytes);
  return *this;
}

JsonLine& JsonLine::Integer(std::string_view key, int64_t value) {
  Key(key);
  text_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::Number(std::string_view key, double value) {
  if (!std::isfinite(value)) return Null(key);
  Key(key);
  // Shortest text that reads back as the same double.
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text_.append(digits, result.ptr);
  return *this;
}

JsonLine& JsonLine::Number(std::string_view key, std::optional<double> value) {
  return value ? Number(key, *value) : Null(key);
}

JsonLine& JsonLine::Strings(std::string_view key, const std::vector<std::string>& values) {
  Key(key);
  text_ += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += JsonQuoted(values[i]);
  }
  text_ += ']';
  return *this;
}

JsonLine& JsonLine::Null(std::string_view key) {
  Key(key);
  text_ += "null";
  return *this;
}

JsonLine& JsonLine::Bool(std::string_view key, bool value) {
  Key(key);
  text_ += value ? "true" : "false";
  return *this;
}

}  // namespace axo::tool
