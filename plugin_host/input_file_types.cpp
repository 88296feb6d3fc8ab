#include "plugin_host/input_file_types.h"

#include <algorithm>
#include <string_view>

#include "platform/ascii_case.h"
#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

std::vector<InputFileType>& Table() {
  static std::vector<InputFileType> table;
  return table;
}

const std::string* g_entering = nullptr;

bool Listed(const std::vector<std::string>& extensions, std::string_view extension) {
  return std::any_of(extensions.begin(), extensions.end(), [extension](const std::string& listed) {
    return EqualsIgnoringAsciiCase(listed, extension);
  });
}

// The ".ext" tokens of a space-separated list, each once. Anything with a pattern or path
// character is dropped: it would widen the dialog's filters beyond what the plug-in opens.
std::vector<std::string> ExtensionTokens(std::string_view list) {
  std::vector<std::string> tokens;
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    const std::string_view token = list.substr(at, end - at);
    if (token.size() > 1 && token[0] == '.' &&
        token.find_first_of("*?[]/\\.() ", 1) == std::string_view::npos && !Listed(tokens, token)) {
      tokens.emplace_back(token);
    }
    at = end + 1;
  }
  return tokens;
}

}  // namespace

void AddInputFileType(const char* description, const char* extensions) {
  if (g_entering == nullptr || description == nullptr || extensions == nullptr) return;
  std::vector<std::string> tokens = ExtensionTokens(extensions);
  if (tokens.empty()) return;
  Table().push_back(InputFileType{description, std::move(tokens), *g_entering});
}

void SetEnteringPlugin(const std::string* plugin_path) { g_entering = plugin_path; }

void ClearInputFileTypes() { Table().clear(); }

std::vector<InputFileType> InputFileTypes() {
  std::vector<InputFileType> types = Table();
  std::stable_sort(types.begin(), types.end(), [](const InputFileType& a, const InputFileType& b) {
    return CompareIgnoringAsciiCase(a.description, b.description) < 0;
  });
  return types;
}

std::vector<std::string> InputFileExtensions() {
  std::vector<std::string> extensions;
  for (const InputFileType& type : InputFileTypes()) {
    for (const std::string& extension : type.extensions) {
      if (!Listed(extensions, extension)) extensions.push_back(extension);
    }
  }
  return extensions;
}

}  // namespace axo
