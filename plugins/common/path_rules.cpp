#include "plugins/common/path_rules.h"

#include <cstring>

#include "platform/program_folder.h"

namespace axo {

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view ExtensionPart(std::string_view path) {
  const std::string_view name = FileNameOfPath(path);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

bool HasExtension(const char* path, std::string_view extension) {
  if (path == nullptr) return false;
  const std::string_view own = ExtensionPart(path);
  return !own.empty() && EqualsIgnoringAsciiCase(own, extension);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace axo
