// One parsed preferences text: minified and parsed by cJSON, with the lookups every accessor uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cJSON;

namespace axo {

class PreferencesDocument {
 public:
  // Copies `text` into a NUL-terminated buffer, minifies it (comments and white space outside
  // strings go), and parses the first JSON value of the minified text, by its length; what follows
  // that value is ignored. Nothing on failure, with "Parse error before: <rest>\n" in `error`.
  static std::optional<PreferencesDocument> Parse(std::string_view text, std::string* error);
  // The same for a file; a file that cannot be read parses as an empty text.
  static std::optional<PreferencesDocument> ParseFile(const std::string& path, std::string* error);

  PreferencesDocument(PreferencesDocument&& other) noexcept;
  PreferencesDocument& operator=(PreferencesDocument&& other) noexcept;
  ~PreferencesDocument();

  // The first member of the top-level object named exactly `key`, when it has the wanted type.
  std::optional<double> Number(const char* key) const;
  std::optional<bool> Boolean(const char* key) const;
  std::optional<std::string_view> String(const char* key) const;
  // The string elements of an array member, in order; nothing when the member is not an array.
  std::optional<std::vector<std::string>> StringArray(const char* key) const;

 private:
  explicit PreferencesDocument(cJSON* root) : root_(root) {}
  // `text` is NUL-terminated and is minified in place.
  static std::optional<PreferencesDocument> ParseTerminated(char* text, std::string* error);
  const cJSON* Member(const char* key) const;

  cJSON* root_;
};

// The number truncated toward zero and saturated to the int range (NaN: 0).
int IntegerValue(double number);

}  // namespace axo
