// One JSON object on one line, members in the order they are added. Strings that are not valid
// UTF-8 (tags written in some legacy code page) get U+FFFD in place of each bad sequence, so every
// line the tool prints parses as JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace axo::tool {

class JsonLine {
 public:
  JsonLine& String(std::string_view key, std::string_view bytes);
  JsonLine& Integer(std::string_view key, int64_t value);
  // Not finite (a measurement that never ran, minus infinity) is written as null.
  JsonLine& Number(std::string_view key, double value);
  JsonLine& Number(std::string_view key, std::optional<double> value);
  JsonLine& Null(std::string_view key);
  JsonLine& Bool(std::string_view key, bool value);
  JsonLine& Strings(std::string_view key, const std::vector<std::string>& values);
  // The finished line, without a line feed.
  std::string Text() const { return text_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string text_ = "{";
};

// `bytes` as a quoted JSON string: escapes, and U+FFFD for every ill-formed UTF-8 sequence.
std::string JsonQuoted(std::string_view bytes);

}  // namespace axo::tool
