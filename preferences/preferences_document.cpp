#include "preferences/preferences_document.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/text_file.h"
#include "platform/utf8_text.h"

namespace axo {
namespace {

constexpr size_t kMaxErrorContext = 2048;

// A malloc'd buffer: a file too large for memory must take the parse-error path, not end the
// process the way a failed std::string allocation would.
struct Buffer {
  char* data = nullptr;
  ~Buffer() { std::free(data); }
};

bool AllocateTerminated(Buffer* buffer, size_t size) {
  if (size == SIZE_MAX) return false;
  buffer->data = static_cast<char*>(std::malloc(size + 1));
  if (buffer->data == nullptr) return false;
  buffer->data[size] = '\0';
  return true;
}

// Reads at most the size the file had when opened; a file that cannot be read gives "", and so
// does anything but a regular file.
void ReadFileTerminated(const std::string& path, Buffer* buffer) {
  const int fd = OpenRegularFileForReading(path);
  struct stat info;
  size_t size = 0;
  if (fd >= 0 && fstat(fd, &info) == 0) size = static_cast<size_t>(info.st_size);
  if (!AllocateTerminated(buffer, size)) {
    size = 0;
    AllocateTerminated(buffer, 0);
  }
  size_t filled = 0;
  while (fd >= 0 && buffer->data != nullptr && filled < size) {
    ssize_t got = read(fd, buffer->data + filled, size - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  if (buffer->data != nullptr) buffer->data[filled] = '\0';
  if (fd >= 0) close(fd);
}

}  // namespace

int IntegerValue(double number) {
  if (std::isnan(number)) return 0;
  if (number >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (number <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(number);  // truncates toward zero
}

std::optional<PreferencesDocument> PreferencesDocument::Parse(std::string_view text,
                                                              std::string* error) {
  Buffer buffer;
  if (!AllocateTerminated(&buffer, text.size())) {
    if (error != nullptr) *error = "Parse error before: \n";
    return std::nullopt;
  }
  if (!text.empty()) std::memcpy(buffer.data, text.data(), text.size());
  return ParseTerminated(buffer.data, error);
}

std::optional<PreferencesDocument> PreferencesDocument::ParseFile(const std::string& path,
                                                                  std::string* error) {
  Buffer buffer;
  ReadFileTerminated(path, &buffer);
  static char empty_text[1] = "";
  return ParseTerminated(buffer.data != nullptr ? buffer.data : empty_text, error);
}

// `text` is NUL-terminated and may be changed. cJSON_Minify works up to the first NUL byte and
// ends the minified text with one; the parser then gets exactly the minified length.
std::optional<PreferencesDocument> PreferencesDocument::ParseTerminated(char* text,
                                                                        std::string* error) {
  cJSON_Minify(text);
  size_t length = std::strlen(text);
  const char* stopped = nullptr;
  cJSON* root = cJSON_ParseWithLengthOpts(text, length, &stopped, 0);
  if (root == nullptr) {
    if (error != nullptr) {
      std::string_view rest = stopped != nullptr ? std::string_view(stopped) : std::string_view();
      *error = "Parse error before: " + TruncateUtf8(rest, kMaxErrorContext) + "\n";
    }
    return std::nullopt;
  }
  return PreferencesDocument(root);
}

PreferencesDocument::PreferencesDocument(PreferencesDocument&& other) noexcept
    : root_(other.root_) {
  other.root_ = nullptr;
}

PreferencesDocument& PreferencesDocument::operator=(PreferencesDocument&& other) noexcept {
  if (this != &other) {
    cJSON_Delete(root_);
    root_ = other.root_;
    other.root_ = nullptr;
  }
  return *this;
}

PreferencesDocument::~PreferencesDocument() { cJSON_Delete(root_); }

const cJSON* PreferencesDocument::Member(const char* key) const {
  // Only an object has named members; the first member of a name counts.
  if (!cJSON_IsObject(root_)) return nullptr;
  return cJSON_GetObjectItemCaseSensitive(root_, key);
}

std::optional<double> PreferencesDocument::Number(const char* key) const {
  const cJSON* item = Member(key);
  if (!cJSON_IsNumber(item)) return std::nullopt;
  return item->valuedouble;
}

std::optional<bool> PreferencesDocument::Boolean(const char* key) const {
  const cJSON* item = Member(key);
  if (!cJSON_IsBool(item)) return std::nullopt;
  return cJSON_IsTrue(item) != 0;
}

std::optional<std::string_view> PreferencesDocument::String(const char* key) const {
  const cJSON* item = Member(key);
  if (!cJSON_IsString(item) || item->valuestring == nullptr) return std::nullopt;
  return std::string_view(item->valuestring);
}

std::optional<std::vector<std::string>> PreferencesDocument::StringArray(const char* key) const {
  const cJSON* item = Member(key);
  if (!cJSON_IsArray(item)) return std::nullopt;
  std::vector<std::string> strings;
  for (const cJSON* element = item->child; element != nullptr; element = element->next) {
    if (cJSON_IsString(element) && element->valuestring != nullptr) {
      strings.emplace_back(element->valuestring);
    }
  }
  return strings;
}

}  // namespace axo
