#include "plugins/common/path_rules.h"

#include "platform/ascii_case.h"
#include "platform/program_folder.h"

namespace axo {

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

bool HasAnyExtension(const char* path, std::span<const std::string_view> extensions) {
  for (std::string_view extension : extensions) {
    if (HasExtension(path, extension)) return true;
  }
  return false;
}

}  // namespace axo
