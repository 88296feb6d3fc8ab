// Reading the JSON lines axo-tool prints, with a failure for every line or member that is not
// what it should be.
#pragma once

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace axo::tool::testing {

struct JsonDeleter {
  void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using Json = std::unique_ptr<cJSON, JsonDeleter>;

inline Json ParseLine(const std::string& line) {
  const char* end = nullptr;
  Json json(cJSON_ParseWithOpts(line.c_str(), &end, true));
  EXPECT_NE(json, nullptr) << "not JSON: " << line;
  return json;
}

inline const cJSON* Member(const Json& json, const char* key) {
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(json.get(), key);
  EXPECT_NE(member, nullptr) << "no member " << key;
  return member;
}

inline std::string Text(const Json& json, const char* key) {
  const cJSON* member = Member(json, key);
  EXPECT_TRUE(cJSON_IsString(member)) << key;
  return cJSON_IsString(member) ? member->valuestring : "";
}

inline double Number(const Json& json, const char* key) {
  const cJSON* member = Member(json, key);
  EXPECT_TRUE(cJSON_IsNumber(member)) << key;
  return cJSON_IsNumber(member) ? member->valuedouble : std::nan("");
}

}  // namespace axo::tool::testing
